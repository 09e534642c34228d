; the test source itself
