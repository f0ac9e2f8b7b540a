/*
 * Places the active children that have a rectangle by their running count, then derives the height
 * from that same count, so hidden children leave no gaps and add no rows.
 */
#include "game/screens/GridLayoutB.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GridLayoutB)

void GridLayoutB::Arrange() {
  // At least one column, since the count is a divisor below.
  const int cols = std::max(1, columns);
  int placed = 0;
  for (engine::Transform* child : transform()->Children()) {
    if (!child->gameObject()->activeSelf()) continue;
    auto* rect = child->gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const int row = placed / cols;
    const int col = placed % cols;
    // Offsets are measured from the middle column: three columns of 200 with 16 between them land
    // at -216, 0 and 216.
    const float x = (static_cast<float>(col) - static_cast<float>(cols - 1) * 0.5f) * (cellSize.x + spacing.x);
    const float y = -(padding + static_cast<float>(row) * (cellSize.y + spacing.y));
    rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSizeDelta(cellSize);
    rect->SetAnchoredPosition({x, y});
    ++placed;
  }
  if (!fitHeight) return;
  auto* own = GetComponent<engine::RectTransform>();
  if (!own) return;
  // Rounds up, so a part-filled row counts: 7 cells in 3 columns make 3 rows, and the default
  // sizes give 32 + 600 + 32 = 664.
  const int rows = (placed + cols - 1) / cols;
  const float height = rows == 0 ? 0.0f
                                 : padding * 2 + static_cast<float>(rows) * cellSize.y +
                                       static_cast<float>(rows - 1) * spacing.y;
  own->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

}  // namespace game
