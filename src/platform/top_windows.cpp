/*
 * Lists the top-level windows of the X display through XCB and asks chosen ones to close by the
 * WM_DELETE_WINDOW protocol. Each public function builds its own Display, which connects, finds
 * the root window of the default screen, looks up the atoms it needs and disconnects when
 * destroyed. Windows walks the root's children and, one level down, the clients marked with
 * WM_STATE, taking each title from _NET_WM_NAME in UTF-8 or else from WM_NAME in Latin-1. Close
 * sends a client message only to a window that lists WM_DELETE_WINDOW among its WM_PROTOCOLS.
 */
#include "platform/top_windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/text.h"

namespace velundra::platform {
namespace {

// XCB replies are allocated with malloc, so Reply frees them with free on every return path,
// including a null reply.
struct FreeReply {
    void operator()(void* reply) const noexcept { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// One connection to the display, closed when the search is over.
class Display {
public:
    Display() {
        // A null display name makes XCB use the DISPLAY environment variable; screenNumber_
        // receives the default screen.
        connection_ = xcb_connect(nullptr, &screenNumber_);
        if (xcb_connection_has_error(connection_) != 0) {
            // root_ stays 0 here, so Usable answers false and no request is sent on the broken
            // connection.
            return;
        }
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        // Steps to the default screen; when the setup lists fewer screens, it.rem reaches 0 and
        // root_ stays 0.
        for (int i = 0; i < screenNumber_ && it.rem > 0; ++i) {
            xcb_screen_next(&it);
        }
        if (it.rem > 0) {
            root_ = it.data->root;
        }
        // onlyIfExists is true: an atom no client has created yet comes back as XCB_ATOM_NONE
        // instead of being made, and Property, Title and Close then skip it.
        wmState_ = Atom("WM_STATE", true);
        netWmName_ = Atom("_NET_WM_NAME", true);
        utf8String_ = Atom("UTF8_STRING", true);
        wmProtocols_ = Atom("WM_PROTOCOLS", true);
        wmDeleteWindow_ = Atom("WM_DELETE_WINDOW", true);
    }
    ~Display() { xcb_disconnect(connection_); }  // also right for a failed connection
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool Usable() const { return xcb_connection_has_error(connection_) == 0 && root_ != 0; }

    std::vector<TopWindow> Windows() {
        std::vector<TopWindow> found;
        // Without a window manager the programs' windows are children of the root; a
        // reparenting manager puts each in a frame of its own and marks it with WM_STATE.
        // A frame may repeat its client's title, but only the client takes a close request.
        for (xcb_window_t child : Children(root_)) {
            // A titled child of the root and its titled WM_STATE clients are all listed, so one
            // program can appear twice, once as frame and once as client.
            if (auto title = Title(child)) {
                found.push_back({child, *title});
            }
            for (xcb_window_t client : Children(child)) {
                if (HasProperty(client, wmState_)) {
                    if (auto title = Title(client)) {
                        found.push_back({client, *title});
                    }
                }
            }
        }
        return found;
    }

    // False without sending anything when either atom is missing or the window does not list
    // WM_DELETE_WINDOW.
    bool Close(xcb_window_t window) {
        if (wmProtocols_ == XCB_ATOM_NONE || wmDeleteWindow_ == XCB_ATOM_NONE ||
            !Supports(window, wmDeleteWindow_)) {
            return false;
        }
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        // Format 32 selects the data32 view: the protocol atom first, then the timestamp, as
        // WM_PROTOCOLS client messages carry them.
        event.format = 32;
        event.window = window;
        event.type = wmProtocols_;
        event.data.data32[0] = wmDeleteWindow_;
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the event to the client that created the
        // window; the checked request lets the round trip report a window that has vanished.
        xcb_void_cookie_t cookie = xcb_send_event_checked(
            connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        Reply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
        return error == nullptr;
    }

private:
    xcb_atom_t Atom(const char* name, bool onlyIfExists) {
        auto cookie =
            xcb_intern_atom(connection_, onlyIfExists ? 1 : 0,
                            static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name);
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::vector<xcb_window_t> Children(xcb_window_t window) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree) {
            return {};  // the window went away meanwhile
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return std::vector<xcb_window_t>(children,
                                         children + xcb_query_tree_children_length(tree.get()));
    }

    Reply<xcb_get_property_reply_t> Property(xcb_window_t window, xcb_atom_t name,
                                             xcb_atom_t type) {
        if (name == XCB_ATOM_NONE) {
            return nullptr;
        }
        // Asks for at most 4096 32-bit units (16384 bytes) from offset 0 without deleting; a
        // longer value is cut there.
        auto cookie = xcb_get_property(connection_, 0, window, name, type, 0, 4096);
        return Reply<xcb_get_property_reply_t>(
            xcb_get_property_reply(connection_, cookie, nullptr));
    }

    bool HasProperty(xcb_window_t window, xcb_atom_t name) {
        auto reply = Property(window, name, XCB_GET_PROPERTY_TYPE_ANY);
        // The server answers with type None when the window has no such property.
        return reply && reply->type != XCB_ATOM_NONE;
    }

    std::optional<std::string> Title(xcb_window_t window) {
        if (utf8String_ != XCB_ATOM_NONE) {
            auto reply = Property(window, netWmName_, utf8String_);
            // When the property exists with another type, the reply carries that type and no
            // value, hence the type and format checks.
            if (reply && reply->type == utf8String_ && reply->format == 8) {
                const char* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
                return std::string(
                    text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
            }
        }
        auto reply = Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8) {
            return std::nullopt;
        }
        // WM_NAME of type STRING is Latin-1.
        const auto* text = static_cast<const unsigned char*>(xcb_get_property_value(reply.get()));
        std::string title;
        // Latin-1 to UTF-8: a byte below 0x80 stays; any other becomes two bytes, e.g. 0xE9 gives
        // 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
        for (int i = 0; i < xcb_get_property_value_length(reply.get()); ++i) {
            const unsigned char c = text[i];
            if (c < 0x80) {
                title.push_back(static_cast<char>(c));
            } else {
                title.push_back(static_cast<char>(0xC0 | (c >> 6)));
                title.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        return title;
    }

    bool Supports(xcb_window_t window, xcb_atom_t protocol) {
        auto reply = Property(window, wmProtocols_, XCB_ATOM_ATOM);
        if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) {
            return false;
        }
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes, so dividing by 4 gives the number of 32-bit atoms.
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i) {
            if (atoms[i] == protocol) {
                return true;
            }
        }
        return false;
    }

    xcb_connection_t* connection_{nullptr};
    int screenNumber_{0};
    xcb_window_t root_{0};
    xcb_atom_t wmState_{XCB_ATOM_NONE};
    xcb_atom_t netWmName_{XCB_ATOM_NONE};
    xcb_atom_t utf8String_{XCB_ATOM_NONE};
    xcb_atom_t wmProtocols_{XCB_ATOM_NONE};
    xcb_atom_t wmDeleteWindow_{XCB_ATOM_NONE};
};

}  // namespace

std::vector<TopWindow> TopLevelWindows() {
    Display display;
    return display.Usable() ? display.Windows() : std::vector<TopWindow>{};
}

bool RequestWindowClose(std::uint32_t id) {
    Display display;
    return display.Usable() && display.Close(id);
}

// Goes on after a failed request; the result is true when at least one close request was accepted.
bool CloseWindowsWhere(const std::function<bool(std::string_view title)>& test) {
    Display display;
    if (!display.Usable()) {
        return false;
    }
    bool closed = false;
    for (const TopWindow& window : display.Windows()) {
        if (test(window.title) && display.Close(window.id)) {
            closed = true;
        }
    }
    return closed;
}

bool CloseWindowsTitled(std::string_view title) {
    // The lambda holds title by reference, which stays valid because it is used only during this
    // call.
    return CloseWindowsWhere(
        [&](std::string_view candidate) { return EqualsIgnoreCase(candidate, title); });
}

}  // namespace velundra::platform
