// Linked into every program of a sanitizer build: what the sanitizers should pass over in libraries that are not ours.

#include <dlfcn.h>
#include <link.h>

#include <cstring>

// These keep memory until the process ends, behind pointers that the leak checker cannot follow, or never free it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libQt5WebEngineCore.so\n"
         "leak:libx265.so\n"
         // The secret store's item proxies leave a piece of their start behind in GLib's allocator, past which the
         // leak checker's unwinder cannot see, as GLib keeps no frame pointers.
         "leak:g_malloc0\n"
         "leak:ZuzWebApp::CreateWebView\n";  // Ours, but a view outlives its widget and is left alone at exit.
}

// These are not instrumented and lock through futexes, so their own allocations would look like races.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt5Core.so\n"
         "called_from_lib:libQt5DBus.so\n"
         "called_from_lib:libQt5Gui.so\n"
         "called_from_lib:libQt5Network.so\n"
         "called_from_lib:libQt5Widgets.so\n"
         "called_from_lib:libQt5XcbQpa.so\n"
         "called_from_lib:libcrypto.so\n"  // Shared by the toolkit's two HTTP threads under the toolkit's locks.
         "called_from_lib:libdbus-1.so\n"
         "called_from_lib:libfontconfig.so\n"
         "called_from_lib:libgio-2.0.so\n"
         "called_from_lib:libglib-2.0.so\n"
         "called_from_lib:libgobject-2.0.so\n"
         "called_from_lib:libnspr4.so\n"
         "called_from_lib:libnss3.so\n"
         "called_from_lib:libsecret-1.so\n"
         "called_from_lib:libsoftokn3.so\n"
         // Inside the engine's certificate store.
         "deadlock:libsqlite3.so\n"
         "mutex:libxcb.so\n"
         // The X library takes in descriptors with recvmsg for the toolkit's shared-memory images, and the toolkit
         // closes them inside its own libraries, out of sight, so a later descriptor of that number looks like a race.
         "race:libxcb.so\n"
         "race:libpulsecommon\n"
         // The engine's threads share its objects through standard-library code that resolves into our instrumented
         // copies, so its own handovers would look like races.
         "race:libQt5WebEngineCore.so\n"
         "mutex:libQt5WebEngineCore.so\n"
         // Its threads reuse descriptors that these close out of sight.
         "race:libevent-2.1.so\n"
         "race:libudev.so\n"
         // The dynamic thread-local blocks of a library loaded at run time are made inside ld.so, out of sight.
         "race:_dl_deallocate_tls\n"
         "race:swrast_dri.so\n"
         // Tests name each sound server of their own with setenv while the sound catalogue may be reconnecting, and
         // so reading the environment. glibc never frees what the environment held, so a reader sees either value.
         "race:__add_to_environ\n"
         // glibc keeps the time zone's name under a lock of its own, out of sight, for every thread that reads the
         // local time.
         "race:tzset_internal\n"
         // The application's event filter reads the type of every event, also of one posted from another thread
         // through the toolkit's queue, before the event's own hand-over is taken.
         "race:CZuzQAppEvtFilter::eventFilter\n"
         // A receiver that dies on the main thread tells a request on the network thread of its end while holding the
         // toolkit's lock, which keeps the request alive until then.
         "race:Zuz::Net::CZuzNetworkRequest::metaObject\n"
         // A queued call's arguments of our own types are copied by the sender's thread into a block that the toolkit
         // has just allocated and then posts, under its own lock, to the receiver's thread, which reads them. Nobody
         // else holds that block, so the copy's writes can only meet that hand-over.
         "race:QtMetaTypePrivate::QMetaTypeFunctionHelper\n"
         // A worker is deleted on its own thread as that thread ends. Whatever the main thread did with it, through
         // the toolkit, came before it told the thread to end, and the toolkit hands that on under its own locks.
         "race:Zuz::DiagnosisTool::CCheckNetWorkAfterMoveToThread::~CCheckNetWorkAfterMoveToThread\n"
         "race:Zuz::Debug::CPackageFileToZipAfterMoveToThread::~CPackageFileToZipAfterMoveToThread\n"
         // The toolkit frees a cut connection's slot once no call holds it any longer, which it counts itself.
         "race:QObjectPrivate::ConnectionData::deleteOrphaned\n"
         // A list handed to another thread by a queued call shares its items with the sender's. Whichever lets go
         // last frees them, by a count that the receiver's side lowers inside the toolkit as the call's copy goes.
         "race:QList<QString>::dealloc\n"
         // The engine leaves some of its finished threads unjoined at exit.
         "thread:libQt5WebEngineCore.so\n";
}

#if defined(__SANITIZE_ADDRESS__)
// Mesa's software renderer keeps a buffer behind one of its own globals, and the GL dispatch unloads the renderer when
// the display closes. The leak checker then finds the buffer unreferenced, with a caller in no known library, so no
// suppression can name it. Keeping the renderer loaded until exit keeps its globals, and the buffer reachable.
extern "C" int dlclose(void* library) {
  using Close = int (*)(void*);
  static const auto close = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
  link_map* map = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && std::strstr(map->l_name, "/dri/swrast_dri.so")) return 0;
  return close(library);
}
#endif
