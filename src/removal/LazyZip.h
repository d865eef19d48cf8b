/*
 * Redirects each listed libzip function to a TWINSCOUT_LAZY entry for the libzip shared object.
 * Code that includes this header therefore calls through the lazy loader instead of linking those
 * symbols. The defines are object-like, so every use of a listed name is replaced, including
 * taking its address.
 */
#pragma once

// libzip, loaded on the first archive call (platform/LazyLibrary.h). Include this instead of
// <zip.h>; a function used without an entry here links libzip into every program again.
#include "platform/LazyLibrary.h"

#include <zip.h>

// The defines follow <zip.h>, so the declarations in that header keep their real names. Inside
// each replacement the name is not expanded again, because the preprocessor never re-expands a
// macro within its own replacement, so the lazy entry receives the real symbol name.
#define TWINSCOUT_ZIP(name) TWINSCOUT_LAZY(TWINSCOUT_LIBZIP_SONAME, name)
#define zip_close TWINSCOUT_ZIP(zip_close)
#define zip_discard TWINSCOUT_ZIP(zip_discard)
#define zip_error_fini TWINSCOUT_ZIP(zip_error_fini)
#define zip_error_init TWINSCOUT_ZIP(zip_error_init)
#define zip_error_init_with_code TWINSCOUT_ZIP(zip_error_init_with_code)
#define zip_error_set TWINSCOUT_ZIP(zip_error_set)
#define zip_error_strerror TWINSCOUT_ZIP(zip_error_strerror)
#define zip_error_to_data TWINSCOUT_ZIP(zip_error_to_data)
#define zip_fclose TWINSCOUT_ZIP(zip_fclose)
#define zip_file_add TWINSCOUT_ZIP(zip_file_add)
#define zip_file_extra_field_get_by_id TWINSCOUT_ZIP(zip_file_extra_field_get_by_id)
#define zip_file_extra_field_set TWINSCOUT_ZIP(zip_file_extra_field_set)
#define zip_file_get_external_attributes TWINSCOUT_ZIP(zip_file_get_external_attributes)
#define zip_file_set_external_attributes TWINSCOUT_ZIP(zip_file_set_external_attributes)
#define zip_file_set_mtime TWINSCOUT_ZIP(zip_file_set_mtime)
#define zip_file_strerror TWINSCOUT_ZIP(zip_file_strerror)
#define zip_fopen_index TWINSCOUT_ZIP(zip_fopen_index)
#define zip_fread TWINSCOUT_ZIP(zip_fread)
#define zip_get_num_entries TWINSCOUT_ZIP(zip_get_num_entries)
#define zip_libzip_version TWINSCOUT_ZIP(zip_libzip_version)
#define zip_name_locate TWINSCOUT_ZIP(zip_name_locate)
#define zip_open TWINSCOUT_ZIP(zip_open)
// The backslash only splits the long line; the define works like the others.
#define zip_register_cancel_callback_with_state                                                    \
    TWINSCOUT_ZIP(zip_register_cancel_callback_with_state)
#define zip_source_free TWINSCOUT_ZIP(zip_source_free)
#define zip_source_function_create TWINSCOUT_ZIP(zip_source_function_create)
#define zip_source_make_command_bitmap TWINSCOUT_ZIP(zip_source_make_command_bitmap)
#define zip_stat_index TWINSCOUT_ZIP(zip_stat_index)
#define zip_stat_init TWINSCOUT_ZIP(zip_stat_init)
#define zip_strerror TWINSCOUT_ZIP(zip_strerror)
