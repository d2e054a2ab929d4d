/*
 * Measures and moves model geometry. DrawnBounds grows one box over the corners of the drawn
 * faces, and Largest reports that box's longest side. MoveModel applies one uniform scale and
 * offset to every vertex.
 */
#include "bounds.h"

#include <algorithm>

float ModelBounds::Largest() const
{
    const Vec3 s = Size();
    return std::max({s.x, s.y, s.z});
}

ModelBounds DrawnBounds(const Model& model)
{
    ModelBounds b;
    // objectCount may be negative or larger than the object array, so it is clamped to
    // 0..objects.size().
    const size_t drawn = std::min(model.objects.size(), static_cast<size_t>(std::max(model.objectCount, 0)));
    for (size_t i = 0; i < drawn; ++i) {
        const MeshObject& o = model.objects[i];
        for (const Face& f : o.faces) {
            // A face with any corner outside its object's vertex array is skipped whole, so it is
            // never read and never counted.
            bool inside = true;
            for (int32_t v : f.vertex)
                inside = inside && v >= 0 && static_cast<size_t>(v) < o.vertices.size();
            if (!inside) continue;
            for (int32_t v : f.vertex) {
                const Vec3& p = o.vertices[static_cast<size_t>(v)];
                // The first corner seeds both min and max, so the box never starts from the
                // default values of min and max.
                if (b.empty) {
                    b.min = b.max = p;
                    b.empty = false;
                }
                b.min = Vec3(std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z));
                b.max = Vec3(std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z));
            }
        }
    }
    return b;
}

void MoveModel(Model& model, float scale, const Vec3& offset)
{
    // Moves every object, including those past objectCount that DrawnBounds ignored.
    for (MeshObject& o : model.objects) {
        for (Vec3& p : o.vertices)
            p = Vec3(p.x * scale + offset.x, p.y * scale + offset.y, p.z * scale + offset.z);
    }
}
