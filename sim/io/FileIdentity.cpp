/*
 * Tells whether two paths lead to one file by comparing device and inode instead of spelling.
 * IdentifyFile asks stat() first; when that fails it follows the links by hand and describes the
 * file by its directory's inode and its last name. IsSameFile compares the results, so both must
 * come from calls that returned true.
 */
#include "sim/io/FileIdentity.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/// As the system's own limit on links followed in one lookup.
constexpr int MaxLinksFollowed = 40;

/// The directory part of Path with its trailing slash ("a/b/c" -> "a/b/", "c" -> "").
std::string DirectoryOf(const std::string& Path)
{
    const size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}
} // namespace

std::string FollowSymlinks(const std::string& Path)
{
    std::string Current = Path;
    for (int Hop = 0; Hop < MaxLinksFollowed; ++Hop)
    {
        struct stat Status = {};
        if (lstat(Current.c_str(), &Status) != 0 || !S_ISLNK(Status.st_mode))
        {
            return Current;
        }
        char Target[PATH_MAX];
        const ssize_t Length = readlink(Current.c_str(), Target, sizeof Target);
        // readlink() adds no terminator and cuts silently, so a result that fills the buffer may
        // be incomplete and is not followed.
        if (Length <= 0 || static_cast<size_t>(Length) >= sizeof Target)
        {
            return Current;
        }
        const std::string Link(Target, static_cast<size_t>(Length));
        // A link "a/b" holding "c" leads to "a/c"; one holding "/c" replaces the whole path.
        Current = Link.front() == '/' ? Link : DirectoryOf(Current) + Link;
    }
    // A loop of links: opening it fails with the system's own reason.
    return Current;
}

bool IdentifyFile(const std::string& Path, FFileIdentity& Out)
{
    Out = FFileIdentity();
    struct stat Status = {};
    if (stat(Path.c_str(), &Status) == 0)
    {
        Out.bExists = true;
        Out.bRegular = S_ISREG(Status.st_mode);
        Out.Device = Status.st_dev;
        Out.Inode = Status.st_ino;
        return true;
    }
    const std::string Resolved = FollowSymlinks(Path);
    const std::string Directory = DirectoryOf(Resolved);
    if (stat(Directory.empty() ? "." : Directory.c_str(), &Status) != 0)
    {
        return false;
    }
    Out.bRegular = true;
    Out.Device = Status.st_dev;
    Out.Inode = Status.st_ino;
    // For "out/new.txt" this keeps "new.txt" beside the inode of "out/". Name stays empty for an
    // existing file, so two hard links to it compare equal.
    Out.Name = Resolved.substr(Directory.size());
    return true;
}

bool IsSameFile(const FFileIdentity& A, const FFileIdentity& B)
{
    return A.bExists == B.bExists && A.Device == B.Device && A.Inode == B.Inode && A.Name == B.Name;
}
