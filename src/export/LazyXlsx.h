#pragma once

// libxlsxwriter, loaded on the first workbook (platform/LazyLibrary.h). Include this instead
// of <xlsxwriter.h>; a function used without an entry here links the library into every
// program again.
#include "platform/LazyLibrary.h"

#include <xlsxwriter.h>

#define TWINSCOUT_XLSX(name) TWINSCOUT_LAZY(TWINSCOUT_LIBXLSXWRITER_SONAME, name)
#define format_set_bold TWINSCOUT_XLSX(format_set_bold)
#define lxw_strerror TWINSCOUT_XLSX(lxw_strerror)
#define workbook_add_format TWINSCOUT_XLSX(workbook_add_format)
#define workbook_add_worksheet TWINSCOUT_XLSX(workbook_add_worksheet)
#define workbook_close TWINSCOUT_XLSX(workbook_close)
#define workbook_new_opt TWINSCOUT_XLSX(workbook_new_opt)
#define worksheet_freeze_panes TWINSCOUT_XLSX(worksheet_freeze_panes)
#define worksheet_set_column TWINSCOUT_XLSX(worksheet_set_column)
#define worksheet_write_string TWINSCOUT_XLSX(worksheet_write_string)
