#pragma once

#include "app/songs/login_guard.h"

#include <functional>

// A login check that answers what the test says and counts how often it was asked.
class FakeLoginGuard : public LoginGuard
{
public:
    explicit FakeLoginGuard(std::function<bool()> answer) : m_answer(std::move(answer)) {}
    QCoro::Task<bool> checkLogin() override
    {
        ++asked;
        co_return m_answer();
    }
    int asked = 0;

private:
    std::function<bool()> m_answer;
};
