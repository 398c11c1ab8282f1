// Named flags in the program: what the system-wide named mutexes "EXECUTE" and "AUTO_SAVE"
// were used for. They are never waited on; a start only asks whether the name already exists,
// and the name exists while at least one holder keeps its handle open.
#pragma once

#include <string>

class NamedFlag {
public:
    // Creates the name (or opens it when it exists already, as a mutex create would).
    explicit NamedFlag(std::string name);
    // Closes the handle; the name disappears with its last handle.
    ~NamedFlag();
    NamedFlag(const NamedFlag&) = delete;
    NamedFlag& operator=(const NamedFlag&) = delete;

    // True when the name existed before this handle was made.
    bool AlreadyExisted() const { return m_existed; }

    // True while some handle of the name is open.
    static bool Exists(const std::string& name);

private:
    std::string m_name;
    bool m_existed = false;
};
