/*
 * Constants that mirror the Windows registry interface: the predefined root handles, the status
 * codes returned as LSTATUS, the value types stored in TRegValue::Type, the REGSAM access bits,
 * and the create option and disposition codes.
 */
#pragma once

#include <QtGlobal>

// Names and numbers of the Windows registry interface, kept so that callers read as they would
// on Windows. A key handle is a number: the predefined roots, or one the registry layer hands out.
using HKEY = quintptr;
using REGSAM = quint32;
using LSTATUS = qint32;

// Every predefined root has bit 31 set, with 0 to 6 below it.
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

// ERROR_SUCCESS is zero, so any nonzero LSTATUS is a failure.
inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_WRITE_FAULT = 29;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_BAD_PATHNAME = 161;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;

// These numbers are not contiguous: 6 and 8 to 10 have no constant here.
inline constexpr quint32 REG_NONE = 0;
inline constexpr quint32 REG_SZ = 1;
inline constexpr quint32 REG_EXPAND_SZ = 2;
inline constexpr quint32 REG_BINARY = 3;
inline constexpr quint32 REG_DWORD = 4;
inline constexpr quint32 REG_DWORD_BIG_ENDIAN = 5;
inline constexpr quint32 REG_MULTI_SZ = 7;
inline constexpr quint32 REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
// KEY_WOW64_RES is KEY_WOW64_64KEY | KEY_WOW64_32KEY (0x100 | 0x200).
inline constexpr REGSAM KEY_WOW64_RES = 0x0300;
inline constexpr REGSAM STANDARD_RIGHTS_READ = 0x20000;
// KEY_READ is STANDARD_RIGHTS_READ plus 0x19, which holds KEY_QUERY_VALUE and
// KEY_ENUMERATE_SUB_KEYS; KEY_WRITE is 0x20000 | 0x2 | 0x4, reading rights plus KEY_SET_VALUE and
// KEY_CREATE_SUB_KEY.
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

inline constexpr quint32 REG_OPTION_NON_VOLATILE = 0;
inline constexpr quint32 REG_CREATED_NEW_KEY = 1;
inline constexpr quint32 REG_OPENED_EXISTING_KEY = 2;
