#include "engine/core/math/geometry/tetrahedral_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/containers/fixed_int_hash_map.h"
#include "engine/core/math/matrix.h"

namespace {

using WeightMap = paFixedIntHashMap<paBlendWeight, 8>;

float WeightOf(WeightMap& weights, int32_t vertex) {
  const float* weight = weights.FindValue<float>(vertex);
  return weight ? *weight : NAN;
}

// The unit corner tetrahedron 0-1-2-3, and vertex 4 beyond its slanted face.
paTetrahedralMesh MakeMesh(bool second) {
  paTetrahedralMesh mesh;
  for (const paVec3& v : {paVec3{0, 0, 0, 0}, paVec3{1, 0, 0, 0}, paVec3{0, 1, 0, 0}, paVec3{0, 0, 1, 0},
                          paVec3{1, 1, 1, 0}}) {
    EXPECT_TRUE(mesh.m_vertices.PushBack(v));
  }
  mesh.AddTetrahedron(0, 1, 2, 3);
  if (second) mesh.AddTetrahedron(1, 2, 3, 4);
  return mesh;
}

}  // namespace

TEST(Determinant4, KnownValues) {
  const paVec4 x = {1, 0, 0, 0}, y = {0, 1, 0, 0}, z = {0, 0, 1, 0}, w = {0, 0, 0, 1};
  EXPECT_EQ(paDeterminant4(x, y, z, w), 1.0f);
  EXPECT_EQ(paDeterminant4(y, x, z, w), -1.0f);
  EXPECT_EQ(paDeterminant4(x * 2, y * 3, z * 4, w * 5), 120.0f);
  EXPECT_EQ(paDeterminant4(x, y, x + y, w), 0.0f);
  // A full matrix (cofactor expansion gives 10).
  EXPECT_EQ(paDeterminant4({2, 1, 0, 3}, {1, 0, 2, 1}, {0, 3, 1, 2}, {1, 1, 1, 1}), 10.0f);
}

TEST(TetrahedralMesh, SharedFacesAddNineEdges) {
  paTetrahedralMesh mesh = MakeMesh(true);
  EXPECT_EQ(mesh.m_edges.GetCount(), 9);
  EXPECT_EQ(mesh.m_tetrahedra.GetCount(), 2);
  mesh.AddEdge(3, 2);  // listed the other way round
  EXPECT_EQ(mesh.m_edges.GetCount(), 9);
  EXPECT_EQ(mesh.m_tetrahedra[1][3], 4);
}

TEST(TetrahedralMesh, ContainsOnlyStrictlyInsidePoints) {
  const paTetrahedralMesh mesh = MakeMesh(false);
  const auto& tetrahedron = mesh.m_tetrahedra[0];
  EXPECT_TRUE(mesh.ContainsPoint(tetrahedron, {0.25f, 0.25f, 0.25f, 0}));
  EXPECT_FALSE(mesh.ContainsPoint(tetrahedron, {0.25f, 0.25f, 0, 0}));  // on a face
  EXPECT_FALSE(mesh.ContainsPoint(tetrahedron, {1, 0, 0, 0}));          // a corner
  EXPECT_FALSE(mesh.ContainsPoint(tetrahedron, {0.5f, 0.5f, 0.5f, 0}));
  // Either orientation of the corners.
  paTetrahedralMesh flipped = MakeMesh(false);
  flipped.AddTetrahedron(0, 2, 1, 3);
  EXPECT_TRUE(flipped.ContainsPoint(flipped.m_tetrahedra[1], {0.25f, 0.25f, 0.25f, 0}));
  // A flat tetrahedron contains nothing.
  flipped.AddTetrahedron(0, 1, 2, 2);
  EXPECT_FALSE(flipped.ContainsPoint(flipped.m_tetrahedra[2], {0.25f, 0.25f, 0, 0}));
}

TEST(TetrahedralMesh, WeightsAtTheCentroidAndACorner) {
  const paTetrahedralMesh mesh = MakeMesh(false);
  WeightMap weights(-1);
  mesh.GetWeights(mesh.m_tetrahedra[0], {0.25f, 0.25f, 0.25f, 0}, weights);
  for (int32_t v = 0; v < 4; ++v) EXPECT_EQ(WeightOf(weights, v), 0.25f) << v;
  // Existing entries are replaced, not added to.
  mesh.GetWeights(mesh.m_tetrahedra[0], {1, 0, 0, 0}, weights);
  EXPECT_EQ(weights.GetCount(), 4);
  EXPECT_EQ(WeightOf(weights, 1), 1.0f);
  EXPECT_EQ(WeightOf(weights, 0), 0.0f);
  EXPECT_EQ(WeightOf(weights, 3), 0.0f);
}

TEST(TetrahedralMesh, LocateInsideOnASharedFaceAndOutside) {
  const paTetrahedralMesh mesh = MakeMesh(true);
  WeightMap weights(-1);
  paVec3 out;
  // Inside the second tetrahedron.
  EXPECT_TRUE(mesh.Locate({0.5f, 0.5f, 0.5f, 0}, weights, out));
  EXPECT_EQ(out.x, 0.5f);
  EXPECT_NEAR(WeightOf(weights, 4), 0.25f, 1e-6f);
  EXPECT_TRUE(std::isnan(WeightOf(weights, 0)));

  // On the shared face: in neither, and the way to the nearest middle starts
  // on that face, so nothing is found.
  weights.Clear();
  out = {9, 9, 9, 0};
  EXPECT_FALSE(mesh.Locate({0.25f, 0.25f, 0.5f, 0}, weights, out));
  EXPECT_EQ(weights.GetCount(), 0);
  EXPECT_EQ(out.x, 9.0f);

  // Outside beyond the first tetrahedron's x = 0 face: the crossing of the
  // way in, weighted on that face (no weight for the corner opposite it).
  weights.Clear();
  EXPECT_FALSE(mesh.Locate({-2.0f, 0.25f, 0.25f, 0}, weights, out));
  EXPECT_NEAR(out.x, 0.0f, 1e-6f);
  EXPECT_NEAR(out.y, 0.25f, 1e-6f);
  EXPECT_NEAR(WeightOf(weights, 1), 0.0f, 1e-6f);
  EXPECT_NEAR(WeightOf(weights, 0) + WeightOf(weights, 2) + WeightOf(weights, 3), 1.0f, 1e-6f);

  // No tetrahedra: nothing located, nothing written.
  paTetrahedralMesh empty;
  weights.Clear();
  EXPECT_FALSE(empty.Locate({0, 0, 0, 0}, weights, out));
  EXPECT_EQ(weights.GetCount(), 0);
}

TEST(TetrahedralMesh, SegmentCastAgainstOuterFacesInTheMeshSpace) {
  paTetrahedralMesh mesh = MakeMesh(false);
  const float r3 = 1.0f / std::sqrt(3.0f);
  paPolySoupFace slanted = {{r3, r3, r3, r3}, {1, 2, 3}};
  paPolySoupFace bottom = {{0, 0, -1, 0}, {0, 1, 2}};
  EXPECT_TRUE(mesh.m_faces.PushBack(slanted));
  EXPECT_TRUE(mesh.m_faces.PushBack(bottom));
  paFrame frame = paFrame::Identity();
  frame.t = {10, 0, 0, 0};
  paPolySoupHit hit;
  ASSERT_TRUE(mesh.IntersectSegment(frame, {11, 1, 1, 0}, {10, 0, 0, 0}, hit));
  EXPECT_NEAR(hit.m_point.x, 1.0f / 3, 1e-6f);
  EXPECT_NEAR(hit.m_fraction, 2.0f / 3, 1e-6f);
  EXPECT_EQ(hit.m_plane.x, r3);
  ASSERT_TRUE(mesh.IntersectSegment(frame, {10.2f, 0.2f, -1, 0}, {10.2f, 0.2f, 1, 0}, hit));
  EXPECT_NEAR(hit.m_fraction, 0.5f, 1e-6f);
  EXPECT_EQ(hit.m_plane.z, -1.0f);
  // From inside out crosses no face from its front.
  EXPECT_FALSE(mesh.IntersectSegment(frame, {10.2f, 0.2f, 0.2f, 0}, {12, 2, 2, 0}, hit));
}

TEST(PolySoup, NearestFrontCrossingWins) {
  const paVec3 vertices[] = {{-1, -1, 2, 0}, {1, -1, 2, 0}, {0, 1, 2, 0}, {-1, -1, 1, 0}, {1, -1, 1, 0}, {0, 1, 1, 0}};
  const paPolySoupFace lower = {{0, 0, 1, 1}, {3, 4, 5}};
  const paPolySoupFace upper = {{0, 0, 1, 2}, {0, 1, 2}};
  const paPolySoupFace* faces[] = {&lower, &upper};
  paPolySoupHit hit;
  ASSERT_TRUE(paPolySoup::IntersectSegment({0, 0, 3, 0}, {0, 0, 0, 0}, faces, 2, vertices, 6, &hit));
  EXPECT_EQ(hit.m_fraction, 1.0f / 3);
  EXPECT_EQ(hit.m_point.z, 2.0f);
  EXPECT_EQ(hit.m_contact.z, 2.0f);
  EXPECT_TRUE(paPolySoup::IntersectSegment({0, 0, 3, 0}, {0, 0, 0, 0}, faces, 2, vertices, 6, nullptr));
  // Outside the triangles, and from behind: no hit.
  EXPECT_FALSE(paPolySoup::IntersectSegment({5, 0, 3, 0}, {5, 0, 0, 0}, faces, 2, vertices, 6, &hit));
  EXPECT_FALSE(paPolySoup::IntersectSegment({0, 0, 0, 0}, {0, 0, 3, 0}, faces, 2, vertices, 6, &hit));
}

TEST(TetrahedralMeshDeathTest, UncheckedCapacitiesAndIndicesStop) {
  const auto missingVertex = [] {
    paTetrahedralMesh mesh = MakeMesh(false);
    mesh.AddTetrahedron(0, 1, 2, 9);  // vertex 9 is not stored
    mesh.ContainsPoint(mesh.m_tetrahedra[1], {0, 0, 0, 0});
  };
  EXPECT_DEATH(missingVertex(), "");
  const auto tooManyTetrahedra = [] {
    paTetrahedralMesh mesh;
    for (int32_t i = 0; i <= paTetrahedralMesh::kMaxTetrahedra; ++i) mesh.AddTetrahedron(0, 1, 2, 3);
  };
  EXPECT_DEATH(tooManyTetrahedra(), "");
  const auto faceBeyondVertices = [] {
    const paVec3 vertices[] = {{0, 0, 0, 0}};
    const paPolySoupFace face = {{0, 0, 1, 0}, {0, 0, 5}};
    const paPolySoupFace* faces[] = {&face};
    paPolySoup::IntersectSegment({0.1f, 0.1f, 1, 0}, {0.1f, 0.1f, -1, 0}, faces, 1, vertices, 1, nullptr);
  };
  EXPECT_DEATH(faceBeyondVertices(), "");
}
