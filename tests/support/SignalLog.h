#pragma once

#include <QObject>
#include <tuple>
#include <type_traits>
#include <vector>

// Records every emission of one signal with its arguments (the test programs
// do not link Qt's test module).
template <typename... Args> class SignalLog {
public:
    template <typename Obj, typename... SignalArgs> SignalLog(Obj* sender, void (Obj::*signal)(SignalArgs...)) {
        QObject::connect(sender, signal, &m_context, [this](SignalArgs... args) { m_calls.emplace_back(args...); });
    }

    int count() const { return int(m_calls.size()); }
    const std::tuple<Args...>& at(int i) const { return m_calls.at(size_t(i)); }
    template <size_t N = 0> auto arg(int call) const { return std::get<N>(at(call)); }

private:
    QObject m_context;
    std::vector<std::tuple<Args...>> m_calls;
};

template <typename Obj, typename... A> SignalLog(Obj*, void (Obj::*)(A...)) -> SignalLog<std::decay_t<A>...>;
