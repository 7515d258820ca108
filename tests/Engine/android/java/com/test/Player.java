package com.test;

// Static members only, like the platform's activity holder.
public final class Player {
  public static Counter currentActivity = new Counter(7, "activity");

  private Player() {}
}
