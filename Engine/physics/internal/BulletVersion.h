#pragma once
// The Bullet release the tuned physics was written against. The world, the solver, the pair
// algorithms, the GJK query and the fitted shapes override Bullet's protected members and copy
// the exact order of its sums, so that the tests can hold them to Bullet's results bit for bit;
// another release may rename those members or change those sums without any other sign. On
// another release the build stops here: check each override against that release's sources
// (and run the physics tests, which compare the two), then move the number. The stock mode
// (PhysicsBackend::Stock) uses none of this code.
#include <LinearMath/btScalar.h>

namespace engine {

inline constexpr int TunedForBulletVersion = 324;

static_assert(BT_BULLET_VERSION == TunedForBulletVersion,
              "The tuned physics overrides protected members of Bullet 3.24 and this is another release of "
              "Bullet: check every class in Engine/physics/internal against its sources, then update "
              "TunedForBulletVersion in Engine/physics/internal/BulletVersion.h");

}  // namespace engine
