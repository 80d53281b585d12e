// GraphicsMagick's WMF reader (through libwmf) loses a few small strings when
// it gives up on a damaged file; that is the library's, not ours, and would
// otherwise fail every damaged-WMF test under LeakSanitizer.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:AcquireString\nleak:libwmf\n";
}
