#pragma once

// Which file a path names, whatever its spelling ("a/../x", "./x", a symbolic link to it): two paths
// name the same file when they lead to one inode, or, for a file not made yet, to the same name in
// the same directory.

#include <string>
#include <sys/types.h>

/// Path with every symbolic link along its last component followed (relative links from the link's
/// own directory), up to 40 of them; a path that is not a link comes back as it is. The result may
/// name a file that does not exist yet: a dangling link leads to where its file would be.
std::string FollowSymlinks(const std::string& Path);

struct FFileIdentity
{
    /// Whether the file exists; without it, Device and Inode are its directory's and Name its name.
    bool bExists = false;
    /// A regular file (or, when it does not exist, one that writing would make).
    bool bRegular = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    std::string Name;
};

/// False when neither the file nor its directory can be looked at.
bool IdentifyFile(const std::string& Path, FFileIdentity& Out);

bool IsSameFile(const FFileIdentity& A, const FFileIdentity& B);
