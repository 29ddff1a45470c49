/*
 * Turns XCB's asynchronous requests into blocking calls that give back plain values: properties,
 * atoms, ancestors and messages to the window manager. Property reads go through Property, which
 * checks the item size, while property writes and client messages go through Do, which waits for
 * the server's verdict. Names become atoms through a cache that threads share under its own mutex.
 * A request that fails shows up as an empty value, a null or false, not as an exception.
 */
#include "platform/desktop/x11/connection.h"

#include <algorithm>

namespace platform::desktop::x11 {
namespace {

// 16 MiB, which holds a window's icons in all their sizes.
constexpr uint32_t kMaxPropertyWords = 4 << 20;

std::string_view ValueOf(const xcb_get_property_reply_t& reply) {
  return {static_cast<const char*>(xcb_get_property_value(&reply)),
          static_cast<size_t>(xcb_get_property_value_length(&reply))};
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string text;
  // The bytes are taken as unsigned, or those from 0x80 up could be negative and pass for ASCII.
  for (const unsigned char c : latin1) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      // The shift binds tighter than the |. For 0xE9 this appends 0xC0 | 0x03 = 0xC3 and then 0x80
      // | 0x29 = 0xA9.
      text += static_cast<char>(0xC0 | c >> 6);
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

}  // namespace

std::unique_ptr<Connection> Connection::Open() {
  int screen_number = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
  // xcb_connect returns an object even when it fails, and that object must still be released with
  // xcb_disconnect.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // The setup lists the screens in order, so stepping screen_number times reaches the one the
  // display name selects. The screen data belongs to the connection and must not be used after it
  // is closed.
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
  return std::unique_ptr<Connection>(new Connection(connection, screens.data));
}

std::shared_ptr<Connection> Connection::Shared() {
  struct State {
    std::mutex mutex;
    std::string display;
    std::shared_ptr<Connection> connection;
  };
  // Never destroyed: other threads may still be asking while the process exits.
  static State& state = *new State;

  const char* display = std::getenv("DISPLAY");
  if (!display) return nullptr;
  const std::lock_guard lock(state.mutex);
  // A changed $DISPLAY or a broken connection leads to a new one, while callers that still hold
  // the old pointer keep the old one alive. If Open fails, null is stored and the next call tries
  // again.
  if (!state.connection || state.display != display || !state.connection->DrainAndCheck()) {
    state.connection = Open();
    state.display = display;
  }
  return state.connection;
}

Connection::~Connection() { xcb_disconnect(connection_); }

// Reading is also what makes XCB notice that the server has gone.
bool Connection::DrainAndCheck() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  return !xcb_connection_has_error(connection_);
}

bool Connection::HasExtension(xcb_extension_t& extension) {
  // The extension data is cached by the connection and belongs to it, so it is not freed here.
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection_, &extension);
  return data && data->present;
}

xcb_window_t Connection::OutermostAncestor(xcb_window_t window) {
  // Climbs one parent at a time. For a client inside a frame inside the root it returns the frame,
  // and a direct child of the root returns itself. The root's own parent is 0, so starting from
  // the root makes the next query fail and ends in XCB_NONE.
  while (const auto tree = Ask(xcb_query_tree, xcb_query_tree_reply, window)) {
    if (tree->parent == root()) return window;
    window = tree->parent;
  }
  return XCB_NONE;
}

xcb_atom_t Connection::Atom(std::string_view name) {
  // The lock is held across the round trip, so other threads wait even for names already cached.
  // An atom keeps its number for as long as the server runs, so entries need no expiry. A failed
  // request is not cached and is tried again next time.
  const std::lock_guard lock(atoms_mutex_);
  if (const auto known = atoms_.find(name); known != atoms_.end()) return known->second;
  const auto reply = Ask(xcb_intern_atom, xcb_intern_atom_reply, /*only_if_exists=*/false, name.size(), name.data());
  if (!reply) return XCB_ATOM_NONE;
  atoms_.emplace(name, reply->atom);
  return reply->atom;
}

Owned<xcb_get_property_reply_t> Connection::Property(xcb_window_t window, std::string_view name,
                                                     uint8_t bits_per_item) {
  auto reply = Ask(xcb_get_property, xcb_get_property_reply, /*delete=*/false, window, Atom(name), XCB_ATOM_ANY,
                   /*offset=*/0, kMaxPropertyWords);
  // A missing property still yields a reply, but of format 0, so this one test turns both a
  // missing property and one of the wrong item size into null.
  if (reply && reply->format != bits_per_item) reply.reset();
  return reply;
}

std::vector<uint32_t> Connection::Words(xcb_window_t window, std::string_view property) {
  const auto reply = Property(window, property, 32);
  if (!reply) return {};
  const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // In format 32, value_len counts 32-bit items, so it can be added to the word pointer directly.
  return {words, words + reply->value_len};
}

std::string Connection::Text(xcb_window_t window, std::string_view property) {
  const auto reply = Property(window, property, 8);
  if (!reply) return {};
  // Text of another type, such as UTF8_STRING, is passed on byte for byte without validation.
  return reply->type == XCB_ATOM_STRING ? Latin1ToUtf8(ValueOf(*reply)) : std::string(ValueOf(*reply));
}

std::string Connection::Bytes(xcb_window_t window, std::string_view property) {
  const auto reply = Property(window, property, 8);
  return reply ? std::string(ValueOf(*reply)) : std::string();
}

bool Connection::Lists(xcb_window_t window, std::string_view property, std::string_view atom) {
  return std::ranges::count(Words(window, property), Atom(atom)) > 0;
}

bool Connection::SetWords(xcb_window_t window, std::string_view property, xcb_atom_t type,
                          std::span<const uint32_t> words) {
  return Do(xcb_change_property_checked, XCB_PROP_MODE_REPLACE, window, Atom(property), type, 32, words.size(),
            words.data());
}

bool Connection::SetUtf8(xcb_window_t window, std::string_view property, std::string_view text) {
  return Do(xcb_change_property_checked, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom("UTF8_STRING"), 8,
            text.size(), text.data());
}

bool Connection::TellWindowManager(xcb_window_t window, std::string_view message,
                                   std::initializer_list<uint32_t> words) {
  xcb_client_message_event_t event{
      .response_type = XCB_CLIENT_MESSAGE, .format = 32, .window = window, .type = Atom(message)};
  // Words beyond the fifth are dropped, and places left unfilled stay zero from the initialisation
  // above.
  std::copy_n(words.begin(), std::min(words.size(), std::size(event.data.data32)), event.data.data32);
  // The message is about the window but goes to the root, where the window manager listens with
  // these two event masks.
  return Do(xcb_send_event_checked, /*propagate=*/false, root(),
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char*>(&event));
}

}  // namespace platform::desktop::x11
