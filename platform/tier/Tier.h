// The small helper set of the client's older tier libraries: the command-line object, the millisecond clock,
// bounded formatting and the interface-factory pattern.
#pragma once

#include <cstddef>
#include <cstdint>

class ICommandLine {
public:
    virtual ~ICommandLine() = default;
    virtual void CreateCmdLine(const char* commandLine) = 0;
    virtual const char* GetCmdLine() const = 0;
    // The value after "-name"; the default when the parameter is absent or its value does not parse.
    virtual int ParmValue(const char* name, int defaultValue) const = 0;
    virtual const char* ParmValue(const char* name, const char* defaultValue) const = 0;
    virtual bool FindParm(const char* name) const = 0;
};

ICommandLine* CommandLine();

// Milliseconds of a monotonic clock.
double Plat_FloatTime();
uint64_t Plat_MSTime();

// snprintf that always terminates and returns the characters written (never more than capacity - 1).
int Q_snprintf(char* buffer, size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Q_memset(void* destination, int value, size_t count);
void Q_strncpy(char* destination, const char* source, size_t capacity);

// The interface factory: returns the object registered under name, or null. returnCode may be null.
using CreateInterfaceFn = void* (*)(const char* name, int* returnCode);
enum { IFACE_OK = 0, IFACE_FAILED = 1 };
