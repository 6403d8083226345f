#pragma once
// AndroidBridge: the engine's bridge to Java classes on Android. Code calls
// Java through the installed bridge: static methods of a class, constructors
// and instance methods, with arguments of a few plain kinds. On any other
// platform no bridge is installed and current() is null; tests install a fake
// one that records the calls. A Java error (a missing class or method, an
// exception in Java) reaches the caller as JavaError.
// Main thread only.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Kiva {

class JavaObject {
public:
    virtual ~JavaObject() = default;
    virtual std::string className() const = 0;
};
using JavaObjectPtr = std::shared_ptr<JavaObject>;

// An argument: null, a Java Integer object, a String, or an object.
using JavaArg = std::variant<std::monostate, int, std::string, JavaObjectPtr>;

class JavaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    // Null when the method returned null.
    virtual JavaObjectPtr CallStatic(std::string_view className, std::string_view method, const std::vector<JavaArg>& args) = 0;
    virtual JavaObjectPtr NewObject(std::string_view className, const std::vector<JavaArg>& args) = 0;
    virtual JavaObjectPtr Call(const JavaObjectPtr& target, std::string_view method, const std::vector<JavaArg>& args) = 0;

    static AndroidBridge* current();
    // Takes the bridge (null: none). Platform set-up and tests only.
    static void Install(std::unique_ptr<AndroidBridge> bridge);
};

}  // namespace Kiva
