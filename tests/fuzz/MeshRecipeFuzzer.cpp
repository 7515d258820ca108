// A mesh recipe read as the object library reads it: the check either names a problem, or the
// recipe builds a mesh whose numbers are all finite, whose triangles index its vertices and whose
// bounds stay within the sizes a recipe may have.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "Matchers/MeshRecipe.h"
#include "resources/RecordSerializer.h"

namespace {

// The farthest a vertex of a valid recipe can lie from the origin: a lathe profile of radius and
// height up to MaxPartSize, stretched by a size of up to MaxPartSize and turned, placed up to
// MaxPartSize away.
constexpr float MaxRecipeExtent = quarvel::MaxPartSize * quarvel::MaxPartSize * 1.7321f + quarvel::MaxPartSize;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quarvel::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarvel;
  MeshRecipe recipe;
  try {
    recipe =
        engine::RecordSerializer::FromJson<MeshRecipe>(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const engine::RecordFormatError&) {
    return 0;
  }
  if (!ValidateRecipe(recipe).empty()) return 0;
  const engine::Mesh mesh = BuildRecipeMesh(recipe, "fuzz");
  QUARVEL_FUZZ_CHECK(!mesh.positions.empty());
  QUARVEL_FUZZ_CHECK(mesh.normals.size() == mesh.positions.size());
  QUARVEL_FUZZ_CHECK(mesh.indices.size() % 3 == 0);
  for (std::uint32_t index : mesh.indices) QUARVEL_FUZZ_CHECK(index < mesh.positions.size());
  for (const auto& p : mesh.positions) {
    QUARVEL_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    QUARVEL_FUZZ_CHECK(std::fabs(p.x) <= MaxRecipeExtent && std::fabs(p.y) <= MaxRecipeExtent &&
                       std::fabs(p.z) <= MaxRecipeExtent);
  }
  for (const auto& n : mesh.normals) QUARVEL_FUZZ_CHECK(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
  return 0;
}
