// A process whose first thread has ended while another of its threads still
// runs: what a program is for a moment while a signal ends it thread by
// thread (/proc already shows it a zombie). The other thread ends the
// process once its standard input closes.
#include <pthread.h>
#include <unistd.h>

#include <thread>

int main()
{
    std::thread([] {
        char c;
        while (read(STDIN_FILENO, &c, 1) > 0) {
        }
        _exit(0);
    }).detach();
    pthread_exit(nullptr);
}
