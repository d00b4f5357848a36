#pragma once

// The start's automatic log-in, served by the shell over the account room: started by the
// hand-over and not awaited, since the main page does not exist yet.
class AutomaticLogin
{
public:
    virtual ~AutomaticLogin() = default;
    virtual void autoLogin() = 0;
};
