#pragma once

#include <QPointer>
#include <functional>
#include <utility>

// A part of a window made the first time it is used, by `make`: for the parts
// of a long-lived window that are costly to make and seldom used (a file
// dialog reads its folder and the icons of its files as it is made). Used
// like a pointer; `make` gives the part a parent, which owns it.
template <typename W> class Later {
public:
    explicit Later(std::function<W *()> make) : m_make(std::move(make)) {}
    Later(const Later &) = delete;
    Later &operator=(const Later &) = delete;

    W *get()
    {
        if (!m_part)
            m_part = m_make();
        return m_part;
    }
    W *operator->() { return get(); }
    // True once it has been made.
    bool made() const { return !m_part.isNull(); }

private:
    std::function<W *()> m_make;
    QPointer<W> m_part;
};
