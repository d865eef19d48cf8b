#pragma once

#include <type_traits>

// Calls into a shared library that is loaded on its first call instead of at start, so that
// a run that never needs it (a scan never writes a backup or a workbook) never maps it, nor
// what it brings (libzip and libxlsxwriter bring libcrypto). `library` is its soname.
// Null when the library or the symbol cannot be had; the first failure of a library is
// reported on standard error.
void* LazySymbol(const char* library, const char* symbol);

// What a call does when its library is missing: nothing, and a value-initialised result. The
// libraries' entry functions then return null, which their callers take as a failure.
template <typename TFunction> struct TLazyFallback;
template <typename TResult, typename... TArgs> struct TLazyFallback<TResult (*)(TArgs...)>
{
    static TResult Call(TArgs...) { return TResult(); }
};
template <typename TResult, typename... TArgs> struct TLazyFallback<TResult (*)(TArgs..., ...)>
{
    static TResult Call(TArgs..., ...) { return TResult(); }
};

template <typename TFunction> TFunction LazyFunction(const char* library, const char* symbol)
{
    if (void* found = LazySymbol(library, symbol))
        return reinterpret_cast<TFunction>(found);
    return &TLazyFallback<TFunction>::Call;
}

// The function `name` of `library`, looked up once per place of call. Headers that wrap a
// library define each function the program uses as TWINSCOUT_LAZY(soname, name); the name
// inside is not expanded again and still means the library's declaration.
#define TWINSCOUT_LAZY(library, name)                                                              \
    ([] {                                                                                          \
        static const auto function = LazyFunction<decltype(&::name)>(library, #name);              \
        return function;                                                                           \
    }())
