#pragma once

#include <memory>

// Holds the one instance of a progression manager: created empty on first use and kept until the
// process ends. Tests forget it so that the next use starts afresh.
template <class Manager>
class ManagerInstance {
public:
    ManagerInstance() = delete;

    static Manager* get() {
        if (!holder()) holder() = std::make_unique<Manager>();
        return holder().get();
    }
    static void destroy() { holder().reset(); }

private:
    static std::unique_ptr<Manager>& holder() {
        static std::unique_ptr<Manager> instance;
        return instance;
    }
};
