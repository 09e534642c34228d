; lies on the desktop only: the lab never saw it
