#pragma once
// How many triangles a frame may submit between two flushes (internal to Engine/render).
//
// A tiling software rasterizer bins every triangle of a scene before it draws any of them and holds
// them until the scene is drawn; unflushed, a heap of detailed objects becomes scenes of tens of
// megabytes each, several alive at once. Flushing whenever the budget is spent (and waiting for the
// scene before, see FenceQueue) keeps what it holds to a couple of scenes of the budget's size. An
// instanced draw larger than what is left is cut into draws of fewer instances. A budget of 0
// never flushes: a GPU draws as it goes and holds nothing of the kind.
namespace engine::render_detail {

class TriangleBudget {
 public:
  explicit TriangleBudget(long budget = 0) : budget_(budget > 0 ? budget : 0) {}

  long Budget() const { return budget_; }
  // How many of `instances` instances of `triangles` triangles each the next draw takes: every
  // one, or as many as fit in what is left of the budget, and at least one (so a scene may end
  // past the budget by less than one instance).
  int InstancesToDraw(long triangles, int instances) const;
  // Counts a draw of that many triangles; true when the budget is spent and the caller flushes
  // (the count then starts over).
  bool Submitted(long triangles);

 private:
  long budget_;
  long submitted_ = 0;
};

}  // namespace engine::render_detail
