// Loses memory on purpose, allocated inside QtCore, so the test run can show
// that a leak fails a test even when the library that made the allocation is
// one whose own long-lived caches are suppressed.
#include <QByteArray>

int main()
{
    char *volatile lost = qstrdup("lost on purpose");
    lost = nullptr;
    return lost ? 1 : 0;
}
