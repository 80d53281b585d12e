// GraphicsMagick's WMF reader loses a few small strings (AcquireString) when
// it gives up on a damaged file; that is the library's, not ours, and would
// otherwise fail every damaged-WMF test under LeakSanitizer. The library is
// built without frame pointers, so the report's stack is that one function:
// it is named alone, so a leak anywhere else still fails.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:AcquireString\n";
}
