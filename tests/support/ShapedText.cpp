#include "ShapedText.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

std::atomic<qint64> shaped{0};
// The count at which the budget of the gesture in progress runs out, the budget and its name.
std::atomic<qint64> limit{-1};
qint64 budget = 0;
QByteArray gesture;

} // namespace

// Qt hands each run of text to HarfBuzz through this call; a test that links this file is
// handed it first (the program's own definition wins over the library's).
extern "C" void hb_buffer_add_utf16(void* buffer, const std::uint16_t* text, int textLength,
                                    unsigned int itemOffset, int itemLength) {
    using Real = void (*)(void*, const std::uint16_t*, int, unsigned int, int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "hb_buffer_add_utf16"));
    qint64 length = itemLength;
    if (length < 0) {
        qint64 whole = textLength;
        if (whole < 0)
            for (whole = 0; text[whole] != 0; ++whole) {
            }
        length = whole - itemOffset;
    }
    const qint64 total = shaped += length;
    const qint64 most = limit.load();
    if (most >= 0 && total > most) {
        std::fprintf(stderr, "FAIL: %s handed the font engine more than %lld characters\n",
                     gesture.constData(), static_cast<long long>(budget));
        std::fflush(stderr);
        std::abort();
    }
    real(buffer, text, textLength, itemOffset, itemLength);
}

namespace nx::test {

qint64 ShapedCharacters() {
    return shaped.load();
}

ShapingBudget::ShapingBudget(const QString& what, qint64 most) : start_(shaped.load()) {
    gesture = what.toUtf8();
    budget = most;
    limit = start_ + most;
}

ShapingBudget::~ShapingBudget() {
    limit = -1;
}

qint64 ShapingBudget::used() const {
    return shaped.load() - start_;
}

} // namespace nx::test
