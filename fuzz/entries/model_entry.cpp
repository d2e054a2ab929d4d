// The model loader on any bytes. A load never reads or writes outside its
// input and arrays, whatever the input; what it keeps is a model the writer
// can express and the loader reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/entries/fuzz_entries.h"
#include "geometry/model.h"
#include "geometry/model_writer.h"

namespace {

void Require(bool ok)
{
    if (!ok) abort();
}

void CheckShape(const Model& m)
{
    for (const MeshObject& o : m.objects) {
        Require(o.vertexCount == static_cast<int32_t>(o.vertices.size()));
        Require(o.faceCount == static_cast<int32_t>(o.faces.size()));
        Require(o.texCoordCount == static_cast<int32_t>(o.texCoords.size()));
        Require(o.name[kModelNameSize - 1] == '\0');
    }
    for (const Material& mat : m.materials) {
        Require(mat.name[kModelNameSize - 1] == '\0');
        Require(mat.secondName[kModelNameSize - 1] == '\0');
    }
}

}  // namespace

void FuzzModelLoader(const uint8_t* data, size_t size)
{
    Model model;
    ModelLoadReport report;
    LoadModelFromMemory(model, data, size, &report);
    CheckShape(model);
    // Every element needs at least a byte of input to exist.
    size_t elements = 0;
    for (const MeshObject& o : model.objects)
        elements += o.vertices.size() + o.normals.size() + o.texCoords.size() + o.faces.size();
    Require(elements <= size);

    std::vector<uint8_t> bytes;
    std::string error;
    if (!WriteModel(model, &bytes, &error)) return;
    Model again;
    ModelLoadReport second;
    LoadModelFromMemory(again, bytes.data(), bytes.size(), &second);
    Require(second.warnings.empty());
    Require(again.objectCount == model.objectCount && again.materialCount == model.materialCount);
    Require(again.objects.size() == model.objects.size() && again.materials.size() == model.materials.size());
    for (size_t i = 0; i < model.objects.size(); ++i) {
        Require(again.objects[i].vertices.size() == model.objects[i].vertices.size());
        Require(again.objects[i].faces.size() == model.objects[i].faces.size());
        Require(again.objects[i].textured == model.objects[i].textured);
    }
}
