#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop::x11 {

struct Free {
  void operator()(void* memory) const { std::free(memory); }
};

// A reply, error or event that XCB allocated.
template <typename T>
using Owned = std::unique_ptr<T, Free>;

// A connection to the X server that $DISPLAY names. Safe to use from several threads at once.
class Connection {
 public:
  // A connection of the caller's own, for one who selects events or makes resources. Null without a display.
  static std::unique_ptr<Connection> Open();
  // The process's connection for queries, reopened when it has broken. It discards events. Null without a display.
  static std::shared_ptr<Connection> Shared();

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  xcb_connection_t* get() const { return connection_; }
  const xcb_screen_t& screen() const { return *screen_; }
  xcb_window_t root() const { return screen_->root; }

  // Sends a request and waits for its reply, which is null on an error: Ask(xcb_get_geometry, xcb_get_geometry_reply,
  // id).
  template <typename Request, typename Cookie, typename Reply, typename... Arguments>
  Owned<Reply> Ask(Request request, Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                   Arguments... arguments) {
    xcb_generic_error_t* error = nullptr;
    Owned<Reply> result(reply(connection_, request(connection_, arguments...), &error));
    std::free(error);
    return result;
  }

  // Sends a request that has no reply and tells whether the server accepted it: Do(xcb_map_window_checked, id).
  template <typename Request, typename... Arguments>
  bool Do(Request checked_request, Arguments... arguments) {
    const Owned<xcb_generic_error_t> error(xcb_request_check(connection_, checked_request(connection_, arguments...)));
    return !error && !xcb_connection_has_error(connection_);
  }

  // XCB closes a connection on which a missing extension is called, so ask first.
  bool HasExtension(xcb_extension_t& extension);

  // The child of the root that holds the window, which is mostly its frame. None when the window has vanished.
  xcb_window_t OutermostAncestor(xcb_window_t window);

  xcb_atom_t Atom(std::string_view name);

  // Properties are written by other programs: one that is missing or of another format reads as empty.
  std::vector<uint32_t> Words(xcb_window_t window, std::string_view property);
  // Converted to UTF-8 when the property's type says Latin-1.
  std::string Text(xcb_window_t window, std::string_view property);
  std::string Bytes(xcb_window_t window, std::string_view property);
  // Whether a property that is a list of atoms holds the named one.
  bool Lists(xcb_window_t window, std::string_view property, std::string_view atom);

  bool SetWords(xcb_window_t window, std::string_view property, xcb_atom_t type, std::span<const uint32_t> words);
  bool SetUtf8(xcb_window_t window, std::string_view property, std::string_view text);

  // Sends the window manager a client message of at most five words about a window.
  bool TellWindowManager(xcb_window_t window, std::string_view message, std::initializer_list<uint32_t> words);

 private:
  Connection(xcb_connection_t* connection, const xcb_screen_t* screen) : connection_(connection), screen_(screen) {}

  Owned<xcb_get_property_reply_t> Property(xcb_window_t window, std::string_view name, uint8_t bits_per_item);
  bool DrainAndCheck();

  xcb_connection_t* const connection_;
  const xcb_screen_t* const screen_;
  std::mutex atoms_mutex_;
  std::map<std::string, xcb_atom_t, std::less<>> atoms_;
};

}  // namespace platform::desktop::x11
