#pragma once
// Meshes: the engine's primitive shapes, built once and shared by every
// renderer that shows them, and meshes read from content.
//
// Geometry conventions: the game's axes (+X right, +Y up, +Z forward), unit
// normals pointing out, UVs as the render list has them (v = 0 at the
// picture's bottom row, 1 at its top), triangles counter-clockwise seen from their front. Every
// primitive fits the unit cube centred on its origin, except the plane
// (10 x 10 units, facing up) and the capsule and cylinder (2 units tall).
//
// Content meshes (Resources::Load<MeshData>("Models/trap")) are a Wavefront
// OBJ subset: `v x y z`, `vt u v`, `vn x y z`, `f` with 3 or more corners of
// the forms `i`, `i/t`, `i//n`, `i/t/n` (negative indices count back), and
// `usemtl name`, which starts a new sub-mesh (one material slot each, in order
// of first use). Faces wind as the primitives do. Comments (#) and the other statements (o, g, s, mtllib) are
// ignored. OBJ's v = 0 is the bottom of a picture, as here.
// Missing normals are computed flat per face.

#include <span>
#include <string>
#include <string_view>

#include "engine/data/resources.h"
#include "engine/render/render_list.h"

namespace engine {

enum class PrimitiveType { Box, Quad, Plane, Cylinder, Sphere, Capsule, Cone };

namespace Primitives {
// The shared mesh of a primitive; built on first use.
MeshPtr Get(PrimitiveType type);
inline MeshPtr Box() { return Get(PrimitiveType::Box); }
inline MeshPtr Quad() { return Get(PrimitiveType::Quad); }
inline MeshPtr Plane() { return Get(PrimitiveType::Plane); }
inline MeshPtr Cylinder() { return Get(PrimitiveType::Cylinder); }
inline MeshPtr Sphere() { return Get(PrimitiveType::Sphere); }
inline MeshPtr Capsule() { return Get(PrimitiveType::Capsule); }
inline MeshPtr Cone() { return Get(PrimitiveType::Cone); }
// "box", "quad", "plane", "cylinder", "sphere", "capsule", "cone" (content files name shapes so).
bool FromName(std::string_view name, PrimitiveType& type);
}  // namespace Primitives

// Sets boundsMin / boundsMax from the positions (zero for an empty mesh).
void ComputeBounds(MeshData& mesh);

// Parses the OBJ subset above. `file` names the source in the error.
LoadResult<MeshData> ParseObjMesh(std::string_view text, const std::string& file);

// Registers the content mesh kind (.obj) with `resources`.
void RegisterMeshLoader(Resources& resources);

}  // namespace engine
