#pragma once

#include <QtGlobal>

#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <vector>

namespace nx::test {

// In a child process: from now on the system call `number` meets `action` (SECCOMP_RET_ERRNO
// with a code, SECCOMP_RET_KILL_PROCESS), every call, or with `mask` only the calls whose
// argument `argument` has one of its bits.
inline bool FilterSystemCall(int number, quint32 action, int argument = 0, quint32 mask = 0) {
    std::vector<sock_filter> filter{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, quint32(number), 0, quint8(mask ? 3 : 1))};
    if (mask) {
        // The argument's low half, on a little-endian machine.
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                                  quint32(offsetof(seccomp_data, args) + 8 * argument)));
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, mask, 0, 1));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace nx::test
