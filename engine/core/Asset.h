// Asset: something loaded by resource path (a data asset, an object template, a texture,
// an audio clip). Assets are shared: Resources hands out one std::shared_ptr per path.
#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

class Asset : public Object {
 public:
  // The path it was loaded from, relative to the resources folder and without extension
  // ("Datas/_List/Worlds"); empty for assets made in code.
  const std::string& resourcePath() const { return path; }
  void SetResourcePath(std::string value) { path = std::move(value); }

 private:
  std::string path;
};

}  // namespace engine
