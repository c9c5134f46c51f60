// libcurl and libzip, loaded on the updater's first call instead of at start:
// with their TLS, LDAP, SSH and compression libraries they are a large part of
// what the dynamic loader would otherwise map and relocate before the window
// opens. The updater calls them by their usual names; each definition here
// loads its library on first use and forwards to the real function. Without
// the library a call fails the way the library reports a failure, so the
// updater's own error texts stand.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <zip.h>

#include <dlfcn.h>

#include <cstdarg>

namespace {

class LateLibrary {
public:
    explicit LateLibrary(const char* soname) : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    void* symbol(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }

private:
    void* m_handle; // kept until the process ends
};

void* curl_symbol(const char* name) {
    static const LateLibrary library("libcurl.so.4");
    return library.symbol(name);
}

void* zip_symbol(const char* name) {
    static const LateLibrary library("libzip.so.4");
    return library.symbol(name);
}

} // namespace

// The real function of this name, looked up once.
#define NRV_REAL(lookup, name) static const auto real = reinterpret_cast<decltype(&::name)>(lookup(#name))

extern "C" {

CURLcode curl_global_init(long flags) {
    NRV_REAL(curl_symbol, curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    NRV_REAL(curl_symbol, curl_easy_init);
    return real ? real() : nullptr;
}

// Every option takes one argument, whose type the option's number range tells.
CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
    NRV_REAL(curl_symbol, curl_easy_setopt);
    if (!real)
        return CURLE_FAILED_INIT;
    std::va_list arguments;
    va_start(arguments, option);
    CURLcode code;
    // va_arg reads another type in each branch; clang-tidy does not compare
    // the types and takes every branch for a clone of the first.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = real(handle, option, va_arg(arguments, long)); // NOLINT(bugprone-branch-clone)
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        code = real(handle, option, va_arg(arguments, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        code = real(handle, option, va_arg(arguments, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        code = real(handle, option, va_arg(arguments, curl_off_t));
    else // a blob is passed by pointer too
        code = real(handle, option, va_arg(arguments, void*));
    va_end(arguments);
    return code;
}

// Every item is read into the one pointer that follows it.
CURLcode(curl_easy_getinfo)(CURL* handle, CURLINFO info, ...) {
    NRV_REAL(curl_symbol, curl_easy_getinfo);
    if (!real)
        return CURLE_FAILED_INIT;
    std::va_list arguments;
    va_start(arguments, info);
    CURLcode code = real(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return code;
}

CURLcode curl_easy_perform(CURL* handle) {
    NRV_REAL(curl_symbol, curl_easy_perform);
    return real ? real(handle) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* handle) {
    NRV_REAL(curl_symbol, curl_easy_cleanup);
    if (real)
        real(handle);
}

const char* curl_easy_strerror(CURLcode code) {
    NRV_REAL(curl_symbol, curl_easy_strerror);
    return real ? real(code) : "the HTTP library (libcurl) cannot be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    NRV_REAL(curl_symbol, curl_slist_append);
    return real ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    NRV_REAL(curl_symbol, curl_slist_free_all);
    if (real)
        real(list);
}

void curl_free(void* pointer) {
    NRV_REAL(curl_symbol, curl_free);
    if (real)
        real(pointer);
}

CURLU* curl_url(void) {
    NRV_REAL(curl_symbol, curl_url);
    return real ? real() : nullptr;
}

void curl_url_cleanup(CURLU* handle) {
    NRV_REAL(curl_symbol, curl_url_cleanup);
    if (real)
        real(handle);
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
    NRV_REAL(curl_symbol, curl_url_set);
    return real ? real(handle, what, part, flags) : CURLUE_BAD_HANDLE;
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
    NRV_REAL(curl_symbol, curl_url_get);
    return real ? real(handle, what, part, flags) : CURLUE_BAD_HANDLE;
}

const char* curl_url_strerror(CURLUcode code) {
    NRV_REAL(curl_symbol, curl_url_strerror);
    return real ? real(code) : "the HTTP library (libcurl) cannot be loaded";
}

void zip_error_init(zip_error_t* error) {
    NRV_REAL(zip_symbol, zip_error_init);
    if (real)
        return real(error);
    *error = zip_error_t{ZIP_ER_OK, 0, nullptr};
}

void zip_error_fini(zip_error_t* error) {
    NRV_REAL(zip_symbol, zip_error_fini);
    if (real)
        real(error);
}

const char* zip_error_strerror(zip_error_t* error) {
    NRV_REAL(zip_symbol, zip_error_strerror);
    return real ? real(error) : "the zip library (libzip) cannot be loaded";
}

zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t size, int free_data, zip_error_t* error) {
    NRV_REAL(zip_symbol, zip_source_buffer_create);
    if (real)
        return real(data, size, free_data, error);
    if (error)
        error->zip_err = ZIP_ER_INTERNAL;
    return nullptr;
}

// Only reached with a source, an archive or a file that the library made.
zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error) {
    NRV_REAL(zip_symbol, zip_open_from_source);
    return real(source, flags, error);
}

void zip_source_free(zip_source_t* source) {
    NRV_REAL(zip_symbol, zip_source_free);
    real(source);
}

zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags) {
    NRV_REAL(zip_symbol, zip_get_num_entries);
    return real(archive, flags);
}

const char* zip_get_name(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    NRV_REAL(zip_symbol, zip_get_name);
    return real(archive, index, flags);
}

zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    NRV_REAL(zip_symbol, zip_fopen_index);
    return real(archive, index, flags);
}

const char* zip_strerror(zip_t* archive) {
    NRV_REAL(zip_symbol, zip_strerror);
    return real(archive);
}

zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t size) {
    NRV_REAL(zip_symbol, zip_fread);
    return real(file, buffer, size);
}

const char* zip_file_strerror(zip_file_t* file) {
    NRV_REAL(zip_symbol, zip_file_strerror);
    return real(file);
}

int zip_fclose(zip_file_t* file) {
    NRV_REAL(zip_symbol, zip_fclose);
    return real(file);
}

void zip_discard(zip_t* archive) {
    NRV_REAL(zip_symbol, zip_discard);
    real(archive);
}

} // extern "C"
