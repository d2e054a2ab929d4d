#include "geometry/draw_model.h"

#include "platform/gl_state_cache.h"
#include "textures/texture_server.h"

namespace {

bool InRange(int32_t i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

// A face drawn as the format describes it reads only inside its arrays.
bool FaceFits(const Face& f, const MeshObject& o, const Model& model, bool sendTexCoords, bool bind)
{
    for (int k = 0; k < 3; ++k) {
        if (!InRange(f.vertex[k], o.vertices.size()) || !InRange(f.vertex[k], o.normals.size())) return false;
        if (sendTexCoords && !InRange(f.texCoord[k], o.texCoords.size())) return false;
    }
    return !bind || InRange(f.material, model.materials.size());
}

// Between objects, what one object set must not reach the next: an
// untextured object is drawn with texturing off (a texture left bound, or an
// incomplete one, would colour it), and a textured object after one that set
// its flat colour gets the caller's colour back. The caller's texturing is
// restored at the end. GL is asked once, and only when an object needs it.
class ObjectLook {
public:
    ~ObjectLook()
    {
        if (texturingOff) GLStateCache::Enable(GL_TEXTURE_2D);
    }
    void Textured()
    {
        if (texturingOff) GLStateCache::Enable(GL_TEXTURE_2D);
        texturingOff = false;
        if (colourSet) glColor4fv(callerColour);
        colourSet = false;
    }
    void Untextured(bool setsColour)
    {
        if (callerTexturing < 0) callerTexturing = glIsEnabled(GL_TEXTURE_2D) ? 1 : 0;
        if (callerTexturing == 1 && !texturingOff) {
            GLStateCache::Disable(GL_TEXTURE_2D);
            texturingOff = true;
        }
        if (setsColour && !colourSet) {
            if (!callerColourKnown) glGetFloatv(GL_CURRENT_COLOR, callerColour);
            callerColourKnown = true;
            colourSet = true;
        }
    }

private:
    int callerTexturing = -1;  // not asked yet
    bool texturingOff = false;
    bool colourSet = false;
    bool callerColourKnown = false;
    GLfloat callerColour[4] = {1, 1, 1, 1};
};

}  // namespace

void DrawModel(const Model& model, TextureServer* textures, GLenum primitive, float sx, float sy, float sz,
               bool noTextures)
{
    size_t limit = model.objectCount > 0 ? static_cast<size_t>(model.objectCount) : 0;
    if (limit > model.objects.size()) limit = model.objects.size();

    ObjectLook look;
    for (size_t n = 0; n < limit; ++n) {
        const MeshObject& o = model.objects[n];
        const bool sendTexCoords = o.textured && !o.texCoords.empty();
        const bool bind = o.textured && !noTextures && textures;
        const Material* flat = nullptr;
        if (!o.textured && o.material < model.materials.size()) flat = &model.materials[o.material];
        if (o.textured) {
            look.Textured();
        } else {
            look.Untextured(flat != nullptr);
        }

        for (const Face& f : o.faces) {
            if (!FaceFits(f, o, model, sendTexCoords, bind)) continue;
            if (bind) textures->Bind(model.materials[static_cast<size_t>(f.material)].name);
            glBegin(primitive);
            for (int k = 0; k < 3; ++k) {
                const Vec3& normal = o.normals[static_cast<size_t>(f.vertex[k])];
                glNormal3f(normal.x, normal.y, normal.z);
                if (sendTexCoords) {
                    const TexCoord& t = o.texCoords[static_cast<size_t>(f.texCoord[k])];
                    glTexCoord2f(t.u, 1.0f - t.v);
                }
                if (flat) glColor3ub(flat->colour[0], flat->colour[1], flat->colour[2]);
                const Vec3& v = o.vertices[static_cast<size_t>(f.vertex[k])];
                glVertex3f(sx * v.x, sy * v.y, sz * v.z);
            }
            glEnd();
        }
    }
}
