// IGroundObject: what the rider's ground check asks the object under his wheels. The rider
// calls OnPlayerLanded and then IsSkipPlayerLanded on every frame he rests on (or falls onto)
// the object, so OnPlayerLanded must be safe to call many times in a row.
#pragma once

namespace game {

class Biker;

class IGroundObject {
 public:
  virtual ~IGroundObject() = default;
  // The rider stands on or falls onto this object.
  virtual void OnPlayerLanded(Biker* player) = 0;
  // True: the rider is not standing on this object this frame (no landing, no jump reset).
  virtual bool IsSkipPlayerLanded(Biker* player) = 0;
};

}  // namespace game
