// Qt WebEngine's Chromium frees some of its objects through a base class of
// another size (a page's web contents when the page goes), which
// AddressSanitizer reports as a new/delete type mismatch inside the engine's
// own library. That one check is off for this program only; every other
// check, and all of them elsewhere, stay on.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
