// For programs that make player windows. Libraries under the media backend keep memory on purpose or by a
// known slip, and would otherwise fail every test here under LeakSanitizer:
// - PulseAudio's device provider in GStreamer drops the client context it
//   made when no sound server answers (a machine without sound);
// - GLib's quark table leaves its first block behind when it grows (readers
//   may still hold it), allocated in the library's constructor at load
//   time, which is the only name the report has for it;
// - Qt adopts GStreamer's streaming threads the first time they call into
//   it (QThread::currentThread) and keeps the record of a thread it did not
//   start when that thread ends;
// - GStreamer's Vulkan device provider (gstreamer1.0-plugins-bad, which
//   many desktops and some peers' packages bring) keeps the error text it
//   made when no Vulkan driver answers;
// - SANE's test backend, the virtual scanner of the main window's scanner
//   tests, loses the buffer of its own reader thread in feeder mode (the
//   tests keep the library loaded, so its name is on the report).
// Each is named alone, so a leak anywhere else still fails. GLib, GStreamer
// and PulseAudio are built without frame pointers: the stacks are taken the
// slow way here, or the report would stop at g_malloc and name nothing.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:pa_context_new_with_proplist\n"
           "leak:_dl_init\n"
           "leak:QThread::currentThread\n"
           "leak:libsane-test.so\n"
           "leak:gst_vulkan_error_to_g_error\n";
}
