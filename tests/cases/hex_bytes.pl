#!/usr/bin/perl
# Writes the bytes that a hand-written byte listing describes: hex pairs
# ("09 00"), texts in double quotes (their bytes as they stand) and comments
# from "#" to the line end; anything else is refused.
#   hex_bytes.pl LISTING > FILE
use strict;
use warnings;
binmode STDOUT;
while (my $l = <>) {
  $l =~ s/\r?\n$//;
  while (length $l) {
    next if $l =~ s/^\s+//;
    next if $l =~ s/^#.*//;
    if ($l =~ s/^"([^"]*)"//) { print $1; next; }
    if ($l =~ s/^([0-9A-Fa-f]{2})//) { print chr(hex $1); next; }
    die "$ARGV line $.: cannot read '$l'\n";
  }
}
