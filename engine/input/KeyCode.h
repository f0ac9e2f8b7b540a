// KeyCode: the keys the engine names, and their text names ("space", "a", "left shift", "f12").
// Names are lower case; letters and digits follow the keyboard layout, not the key's position.
#pragma once

#include <string_view>

namespace engine {

#define ENGINE_KEY_LIST(X)                                                                  \
  X(Space, "space") X(Return, "return") X(Escape, "escape") X(Backspace, "backspace")        \
  X(Tab, "tab") X(Delete, "delete") X(Insert, "insert") X(Home, "home") X(End, "end")        \
  X(PageUp, "page up") X(PageDown, "page down")                                              \
  X(UpArrow, "up") X(DownArrow, "down") X(LeftArrow, "left") X(RightArrow, "right")          \
  X(LeftShift, "left shift") X(RightShift, "right shift") X(LeftControl, "left ctrl")        \
  X(RightControl, "right ctrl") X(LeftAlt, "left alt") X(RightAlt, "right alt")              \
  X(Minus, "-") X(Equals, "=") X(Comma, ",") X(Period, ".") X(Slash, "/")                    \
  X(Alpha0, "0") X(Alpha1, "1") X(Alpha2, "2") X(Alpha3, "3") X(Alpha4, "4")                 \
  X(Alpha5, "5") X(Alpha6, "6") X(Alpha7, "7") X(Alpha8, "8") X(Alpha9, "9")                 \
  X(A, "a") X(B, "b") X(C, "c") X(D, "d") X(E, "e") X(F, "f") X(G, "g") X(H, "h") X(I, "i")  \
  X(J, "j") X(K, "k") X(L, "l") X(M, "m") X(N, "n") X(O, "o") X(P, "p") X(Q, "q") X(R, "r")  \
  X(S, "s") X(T, "t") X(U, "u") X(V, "v") X(W, "w") X(X, "x") X(Y, "y") X(Z, "z")            \
  X(F1, "f1") X(F2, "f2") X(F3, "f3") X(F4, "f4") X(F5, "f5") X(F6, "f6") X(F7, "f7")         \
  X(F8, "f8") X(F9, "f9") X(F10, "f10") X(F11, "f11") X(F12, "f12")

enum class KeyCode : int {
  None = 0,
#define ENGINE_KEY_ENUM(name, text) name,
  ENGINE_KEY_LIST(ENGINE_KEY_ENUM)
#undef ENGINE_KEY_ENUM
  Count
};

// KeyCode::None for an unknown name. Accepts "enter" for "return" and "[...]"-free names only.
KeyCode KeyCodeFromName(std::string_view name);
// The name of `key` ("" for None and out-of-range values).
std::string_view KeyName(KeyCode key);

}  // namespace engine
