/*
 * Hands the command line to the application runner and returns its exit status.
 */
#include "frontend/app/Application.h"

int main(int argc, char** argv) {
    return tq580::RunApplication(argc, argv);
}
