// modeflag written with iostream, for comparison only: the tool does not use
// iostream because of what it costs at start-up.
#include <iostream>

#include "mipc.h"

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::cout << "Error Usage ." << std::endl;
        std::cout << "Please give me modeflag \"s\" or \"c\"" << std::endl;
        return -1;
    }
    if (argv[1][0] == 's')
        LIB_Set_IPC_int(13, 1, 2, -1, 1);
    else if (argv[1][0] == 'c')
        LIB_Set_IPC_int(13, 1, 2, -1, 0);
    return 1;
}
