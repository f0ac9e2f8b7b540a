// SystemOrder: where each engine system runs within every phase of a frame (BeginFrame,
// FixedStep, AfterUpdate, AfterLateUpdate, Render, EndFrame). Systems run in ascending order;
// systems at the same place run in the order they were added. Every system is added at one
// of these places, so that the frame's order reads from this one list.
#pragma once

namespace engine {

enum class SystemOrder : int {
  // Platform events and input first: every later step sees this frame's input.
  Input = -100,
  // The local ad network, right after input and before anything reads ad state.
  Ads = -90,
  // Systems with no place of their own; the cameras' brain (its work is after LateUpdate).
  Default = 0,
  Cameras = 0,
  // Physics, the interface canvas and tweens: after input, in the order they were added.
  Physics = 100,
  Interface = 100,
  Tweens = 100,
  // Navigation after physics.
  Navigation = 110,
  Render = 500,
  // Early in the frame next to the other loads: answers land before Update.
  WebRequests = 900,
  // Late in the frame's first phase: after input, so a load started by a tap moves next frame.
  AsyncJobs = 1000,
  // Sound mixes last.
  Audio = 1000,
  // After every system above (tests that pace or watch whole frames).
  Last = 2000,
};

}  // namespace engine
