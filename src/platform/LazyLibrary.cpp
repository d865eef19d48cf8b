/*
 * Opens a shared library on its first request, keeps its handle for the rest of the run, and
 * resolves symbols in it under one lock.
 */
#include "platform/LazyLibrary.h"

#include <cstdio>
#include <dlfcn.h>
#include <QByteArray>
#include <QHash>
#include <QMutex>

void* LazySymbol(const char* library, const char* symbol)
{
    static QMutex lock;
    // A failed load is stored as null, so it is reported once and never tried again.
    static QHash<QByteArray, void*> handles;
    const QMutexLocker locked(&lock);
    const QByteArray name(library);
    auto handle = handles.find(name);
    if (handle == handles.end()) {
        void* opened = dlopen(library, RTLD_NOW | RTLD_LOCAL);
        if (!opened)
            fprintf(stderr, "twinscout: %s\n", dlerror());
        handle = handles.insert(name, opened);
    }
    return *handle ? dlsym(*handle, symbol) : nullptr;
}
