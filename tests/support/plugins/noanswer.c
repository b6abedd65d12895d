/* A shared library that loads but exports no Answer. */
int quorvel_test_not_an_answer(void) {
    return 7;
}
