/*
 * Wraps EGL contexts and remembers, for each thread, which one is current. A Scope makes its
 * context current and puts the earlier one back when it ends, through the same MakeCurrent that
 * SetWindow uses to rebind after a surface changes. Present needs a surface from SetWindow and
 * does nothing without one.
 */
#include "platform/gpu/context.h"

#include <utility>

#include "platform/gpu/display.h"

namespace platform::gpu {
namespace {

// EGL's current context belongs to a thread, so the record of it does too. IsCurrent relies on
// this pointer and does not ask EGL.
thread_local Context* current_context = nullptr;

}  // namespace

// previous_ is declared first and therefore read before MakeCurrent overwrites current_context.
Context::Scope::Scope(Context& context)
    : previous_(current_context), entered_(context.IsCurrent() || context.MakeCurrent()) {}

Context::Scope::~Scope() {
  // Nothing needs undoing when a nested scope reused the same context or could not enter its own.
  // With no earlier context, or one that cannot be restored, the thread is left with none.
  if (current_context == previous_ || (previous_ && previous_->MakeCurrent())) return;
  eglMakeCurrent(current_context->display_->handle, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  current_context = nullptr;
}

std::shared_ptr<Context> Context::Create(const Context* share) {
  auto display = share ? share->display_ : Display::Get();
  if (!display || !eglBindAPI(EGL_OPENGL_API)) return nullptr;
  EGLContext context =
      eglCreateContext(display->handle, display->config, share ? share->context_ : EGL_NO_CONTEXT, nullptr);
  if (context == EGL_NO_CONTEXT) return nullptr;
  return std::shared_ptr<Context>(new Context(std::move(display), context));
}

Context::Context(std::shared_ptr<Display> display, void* context) : display_(std::move(display)), context_(context) {}

Context::~Context() {
  SetWindow(0);
  eglDestroyContext(display_->handle, context_);
}

bool Context::IsCurrent() const { return current_context == this; }

bool Context::MakeCurrent() {
  // The choice of API belongs to the thread.
  if (!eglBindAPI(EGL_OPENGL_API) || !eglMakeCurrent(display_->handle, surface_, surface_, context_)) return false;
  current_context = this;
  return true;
}

bool Context::SetWindow(uint32_t window) {
  // A window takes one surface at a time, and a current surface is not destroyed until it is let go.
  if (EGLSurface old = std::exchange(surface_, EGL_NO_SURFACE)) {
    // surface_ is already empty here, so this rebinds the context without a surface and lets go of
    // the old one.
    if (IsCurrent()) MakeCurrent();
    eglDestroySurface(display_->handle, old);
  }
  if (window == 0) return true;
  if (!display_->connection) return false;
  xcb_window_t native = window;
  // On the XCB platform this call takes a pointer to the window ID, not the ID itself.
  surface_ = eglCreatePlatformWindowSurface(display_->handle, display_->config, &native, nullptr);
  return surface_ != EGL_NO_SURFACE && (!IsCurrent() || MakeCurrent());
}

void Context::Present() {
  if (surface_ == EGL_NO_SURFACE) return;
  eglSwapBuffers(display_->handle, surface_);
  xcb_flush(display_->connection);
}

}  // namespace platform::gpu
