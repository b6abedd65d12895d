#pragma once

class Application {
public:
    static int run(int argc, char** argv);
};
