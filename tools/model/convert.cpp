/*
 * Converts a file read by Assimp into a Model. ConvertModel sets the importer to triangulate, drop
 * points and lines, join identical vertices and generate normals. A Converter then adds one
 * material per source material and walks the node tree, turning each triangle mesh into an object
 * with transformed positions and normals. Texture files that materials name are looked up on disk,
 * or written out when embedded, and recorded in the summary along with notes. Finally Place
 * applies --fit, --center and --translate as one scale and offset. Every failure sets *error and
 * returns false.
 */
#include "convert.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bounds.h"
#include "geometry/model_writer.h"

namespace {

// Splits on either kind of slash, so "a\\b/c.png" gives "c.png".
std::string BaseName(const std::string& path)
{
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Only '/' counts here, and the slash is kept: "dir/m.obj" gives "dir/", and a path without a
// slash gives "", which is the current folder.
std::string FolderOf(const std::string& path)
{
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A leading dot does not start an extension, so ".hidden" stays whole, while "m.tar.gz" gives
// "m.tar".
std::string StemOf(const std::string& path)
{
    std::string base = BaseName(path);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// The negated test sends NaN, and anything at or below 0, to 0. For example, 0.5 gives
// lround(127.5) = 128.
uint8_t ColourByte(float c)
{
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(c * 255.0f));
}

// Holds borrowed pointers for one conversion. Materials fills textured and Mesh reads it, so
// Materials must run first.
struct Converter {
    const ConvertOptions& options;
    const aiScene* scene;
    Model* model;
    ConvertSummary* summary;
    std::string* error;
    std::vector<bool> textured;  // per source material

    bool Materials();
    std::string TextureName(const aiString& path, unsigned index, ModelTexture* texture);
    Vec3 Place(const aiVector3D& v) const;
    bool Mesh(const aiMesh* mesh, const aiMatrix4x4& transform, const aiNode* node);
    bool Node(const aiNode* node, const aiMatrix4x4& parent);
};

bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Where an outside picture lies: as the model names it from its own folder
// (Windows exporters write '\'), or failing that beside the model.
void FindPicture(const std::string& modelFolder, const std::string& raw, ModelTexture* texture)
{
    // Backslashes become slashes. An absolute path is used as it stands, and a relative one is
    // taken from the model's folder.
    std::string path = raw;
    for (char& c : path)
        if (c == '\\') c = '/';
    const std::string named = !path.empty() && path[0] == '/' ? path : modelFolder + path;
    const std::string beside = modelFolder + BaseName(raw);
    texture->found = IsFile(named) || IsFile(beside);
    // file is the named path when that file exists or when neither file exists. It is the beside
    // path only when that file alone exists.
    texture->file = IsFile(named) || !texture->found ? named : beside;
}

// The texture file a material names, as the script's loadtexture must give
// it; an embedded picture is written out beside the model first.
std::string Converter::TextureName(const aiString& path, unsigned index, ModelTexture* texture)
{
    const char* raw = path.C_Str();
    texture->source = raw;
    // GetEmbeddedTexture resolves the path to a picture stored inside the scene, if there is one.
    const aiTexture* embedded = scene->GetEmbeddedTexture(raw);
    if (!embedded) {
        FindPicture(FolderOf(options.input), raw, texture);
        // The material refers to the texture by its base name only, whichever folder the picture
        // was found in.
        return BaseName(raw);
    }
    // A nonzero height means uncompressed texels rather than an encoded image file, which this
    // code does not write out.
    if (embedded->mHeight != 0) {
        summary->notes.push_back("material " + std::to_string(index) +
                                 ": its embedded picture is raw texels, not a file; export it as PNG");
        texture->file = "(raw texels inside the model)";
        return BaseName(raw);
    }
    std::string hint = embedded->achFormatHint;
    if (hint.empty()) hint = "bin";
    if (hint == "jpeg") hint = "jpg";
    // The file is named after the output and the material index. For example, output
    // "out/ship.bin", index 2 and hint "png" write "out/ship-2.png", and the material is named
    // "ship-2.png".
    std::string name = StemOf(options.output) + "-" + std::to_string(index) + "." + hint;
    std::string file = FolderOf(options.output) + name;
    texture->file = file;
    FILE* f = fopen(file.c_str(), "wb");
    // For an encoded embedded picture, mWidth is the byte count of pcData. A failed open or a
    // short write only adds a note, and the name is still returned for the material.
    if (!f || fwrite(embedded->pcData, 1, embedded->mWidth, f) != embedded->mWidth) {
        if (f) fclose(f);
        summary->notes.push_back("could not write the embedded picture " + file);
        return name;
    }
    fclose(f);
    texture->found = true;
    summary->writtenFiles.push_back(file);
    return name;
}

bool Converter::Materials()
{
    // Checked before any material is added, so a model with too many materials fails without
    // adding any.
    if (scene->mNumMaterials > kMaxModelMaterials) {
        *error = "the model has " + std::to_string(scene->mNumMaterials) + " materials; at most 256 fit";
        return false;
    }
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* source = scene->mMaterials[i];
        aiString path;
        // Only the first texture is used, from the diffuse slot first and then the base-colour
        // slot.
        bool hasTexture = source->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS ||
                          source->GetTexture(aiTextureType_BASE_COLOR, 0, &path) == AI_SUCCESS;
        aiColor4D colour(1, 1, 1, 1);
        // The colour stays white when neither a diffuse nor a base colour is set.
        if (aiGetMaterialColor(source, AI_MATKEY_COLOR_DIFFUSE, &colour) != AI_SUCCESS)
            aiGetMaterialColor(source, AI_MATKEY_BASE_COLOR, &colour);
        aiString own;
        source->Get(AI_MATKEY_NAME, own);

        ModelTexture texture;
        // A textured material is named after its texture file, and an untextured one after its own
        // name. The own name is also kept as secondName.
        std::string name = hasTexture ? TextureName(path, i, &texture) : std::string(own.C_Str());
        // kModelNameSize counts the terminator, so the name must be at least one character shorter
        // than it.
        if (name.size() > kModelNameSize - 1) {
            *error = "material name \"" + name + "\" is longer than 254 characters";
            return false;
        }
        Material& m =
            AddMaterial(*model, name.c_str(), ColourByte(colour.r), ColourByte(colour.g), ColourByte(colour.b));
        SetModelName(m.secondName, own.C_Str());
        textured.push_back(hasTexture);
        // Several materials may share one texture, and the summary lists each texture name once.
        if (hasTexture) {
            bool known = false;
            for (const ModelTexture& t : summary->textures)
                known = known || t.name == name;
            texture.name = name;
            if (!known) summary->textures.push_back(texture);
        }
    }
    return true;
}

Vec3 Converter::Place(const aiVector3D& v) const
{
    // (1, 2, 3) becomes (1, 3, -2). This is a rotation, not a mirror, so applying it to both
    // positions and normals keeps them consistent.
    Vec3 p = options.flipYZ ? Vec3(v.x, v.z, -v.y) : Vec3(v.x, v.y, v.z);
    return p;
}

bool Converter::Mesh(const aiMesh* mesh, const aiMatrix4x4& transform, const aiNode* node)
{
    // A mesh without triangles is skipped, not treated as an error. After SortByPType each mesh
    // holds one primitive type.
    if (!mesh->HasFaces() || !(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) return true;
    if (model->objects.size() >= kMaxModelObjects) {
        *error = "the model has more than 256 meshes; at most 256 fit (join meshes in the modeller)";
        return false;
    }
    // An out-of-range material index falls back to material 0.
    const unsigned material = mesh->mMaterialIndex < textured.size() ? mesh->mMaterialIndex : 0;
    // The bounds check also covers a scene with no materials, where 0 names no material.
    const bool isTextured = material < textured.size() && textured[material];
    std::string name = mesh->mName.length ? mesh->mName.C_Str() : node->mName.C_Str();
    if (name.empty()) name = "object" + std::to_string(model->objects.size());
    MeshObject& o = AddObject(*model, name.c_str(), isTextured, material);

    // Normals use the inverse transpose of the transform's 3x3 part, so they stay perpendicular
    // under a non-uniform scale. A singular matrix is used unchanged.
    aiMatrix3x3 normalMatrix(transform);
    if (normalMatrix.Determinant() != 0.0f) normalMatrix.Inverse().Transpose();
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
        aiVector3D p = transform * mesh->mVertices[i];
        // A mesh without normals gets +z for every vertex, before the axis flip.
        aiVector3D n = mesh->HasNormals() ? normalMatrix * mesh->mNormals[i] : aiVector3D(0, 0, 1);
        float length = n.Length();
        if (length > 0.0f) n /= length;
        Vec3 position = Place(p);
        // options.scale applies here to positions only, before Place fits the model.
        position.Scale(options.scale);
        AddVertex(o, position, Place(n));
    }
    // Coordinates are added only for a textured mesh, one per vertex, in the same order as the
    // vertices.
    const bool coords = isTextured && mesh->HasTextureCoords(0);
    if (isTextured && !coords)
        summary->notes.push_back("object \"" + name + "\" is textured but has no texture coordinates");
    if (coords) {
        for (unsigned i = 0; i < mesh->mNumVertices; ++i)
            AddTexCoord(o, mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y);
    }
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        // Triangulate leaves triangles, and any face that is not one is skipped.
        if (face.mNumIndices != 3) continue;
        const int32_t a = static_cast<int32_t>(face.mIndices[0]);
        const int32_t b = static_cast<int32_t>(face.mIndices[1]);
        const int32_t c = static_cast<int32_t>(face.mIndices[2]);
        // Texture indices reuse the vertex indices because coordinates were added one per vertex.
        // Faces without coordinates get 0.
        AddFace(o, a, b, c, coords ? a : 0, coords ? b : 0, coords ? c : 0, static_cast<int32_t>(material));
    }
    summary->faces += o.faceCount;
    return true;
}

bool Converter::Node(const aiNode* node, const aiMatrix4x4& parent)
{
    // parent * node applies the node's own matrix first and then its ancestors', so every mesh
    // lands in scene space.
    aiMatrix4x4 transform = parent * node->mTransformation;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        // A mesh index past the scene's mesh array is skipped.
        if (node->mMeshes[i] >= scene->mNumMeshes) continue;
        if (!Mesh(scene->mMeshes[node->mMeshes[i]], transform, node)) return false;
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        if (!Node(node->mChildren[i], transform)) return false;
    }
    return true;
}

// --fit, --center and --translate, in one move of every vertex.
bool Place(const ConvertOptions& options, Model* model, std::string* error)
{
    // The bounds are measured after conversion, so they already include options.scale and the axis
    // flip.
    const ModelBounds bounds = DrawnBounds(*model);
    float scale = 1.0f;
    if (options.fit > 0.0f) {
        if (bounds.empty || !(bounds.Largest() > 0.0f)) {
            *error = "--fit needs a model with a size: every corner lies on one point";
            return false;
        }
        // For example, a largest side of 4 and --fit 2 give a scale of 0.5.
        scale = options.fit / bounds.Largest();
    }
    Vec3 offset = options.translate;
    if (options.center) {
        const Vec3 c = bounds.Centre();
        // MoveModel scales before it adds the offset, so the centre is scaled too: centre c maps
        // to c*scale - c*scale + translate, which is just translate.
        offset = Vec3(offset.x - c.x * scale, offset.y - c.y * scale, offset.z - c.z * scale);
    }
    MoveModel(*model, scale, offset);
    return true;
}

}  // namespace

bool ConvertModel(const ConvertOptions& options, Model* model, ConvertSummary* summary, std::string* error)
{
    // The importer owns the scene it returns, so everything that reads the scene runs before this
    // function returns.
    Assimp::Importer importer;
    // Points and lines have no place in a triangle format.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // Generated normals keep edges sharper than this angle hard, so a cube
    // without normals still shows flat sides.
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, 80.0f);
    const unsigned steps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                           aiProcess_GenSmoothNormals | aiProcess_ValidateDataStructure;
    const aiScene* scene = importer.ReadFile(options.input, steps);
    if (!scene || !scene->mRootNode) {
        *error = importer.GetErrorString();
        if (error->empty()) *error = "the importer read no scene";
        return false;
    }
    // textured starts empty, and Materials fills it before Node reads it.
    Converter c{options, scene, model, summary, error, {}};
    if (!c.Materials()) return false;
    if (!c.Node(scene->mRootNode, aiMatrix4x4())) return false;
    // Meshes without triangles add no objects, so an empty model means the file held no usable
    // triangles.
    if (model->objects.empty()) {
        *error = "the file holds no triangles";
        return false;
    }
    return Place(options, model, error);
}
