#pragma once

// Linux has no share modes: a file counts as in use while another open file holds an advisory
// lock on it, taken with flock or fcntl.
bool IsLockedByOthers(int fd);
