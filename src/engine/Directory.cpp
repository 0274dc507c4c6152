#include "Directory.h"

#include <QFile>

#include <cstring>

Directory::Directory(const QString& path)
    : m_dir(::opendir(QFile::encodeName(path).constData())) {}

Directory::~Directory() {
    if (m_dir)
        ::closedir(m_dir);
}

int Directory::fd() const {
    return m_dir ? ::dirfd(m_dir) : -1;
}

void Directory::forEachName(const std::function<void(const char*)>& visit) {
    if (!m_dir)
        return;
    while (const dirent* entry = ::readdir(m_dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        visit(name);
    }
}
