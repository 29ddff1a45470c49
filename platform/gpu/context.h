#pragma once

#include <cstdint>
#include <memory>

namespace platform::gpu {

struct Display;

// A compatibility-profile OpenGL context. It needs no desktop; without a window it draws into framebuffer objects.
// Any thread may use it, one at a time.
class Context {
 public:
  // While it lives the context is current on this thread. Scopes nest: the one before comes back.
  class Scope {
   public:
    explicit Scope(Context& context);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // False when the context could not be made current.
    explicit operator bool() const { return entered_; }

   private:
    Context* previous_;
    bool entered_;
  };

  // Shares textures and programs with `share`, if given. Null when the machine has no OpenGL.
  static std::shared_ptr<Context> Create(const Context* share = nullptr);

  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  bool IsCurrent() const;

  // Makes an X window of the default visual the default framebuffer, at its present size; 0 for none.
  // False when the window is gone or there is no desktop.
  bool SetWindow(uint32_t window);
  // Shows the default framebuffer in the window, in step with the display. The context must be current.
  void Present();

 private:
  Context(std::shared_ptr<Display> display, void* context);
  bool MakeCurrent();

  std::shared_ptr<Display> display_;
  void* context_;
  void* surface_ = nullptr;
};

}  // namespace platform::gpu
