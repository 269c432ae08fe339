#pragma once

#include <cstdint>

// A texture as the shell sees it: a reference held through the texture
// manager, never looked into here.
class paTexture;

// What the shell asks of the texture manager (which lives in the graphics
// subsystem, above the shell, and implements this): load a texture by its
// data path as a counted reference, mark it, and let the reference go.
class paITextureLoader {
 public:
  // Flag of textures shown before anything else loads (the legal screens).
  static constexpr uint32_t kStartUpScreenFlag = 0x400;

  virtual ~paITextureLoader() = default;
  // A new reference to the texture of `path`; null when it cannot be had.
  virtual paTexture* Load(const char* path) = 0;
  virtual void AddFlags(paTexture* texture, uint32_t flags) = 0;
  virtual void Release(paTexture* texture) = 0;
};
