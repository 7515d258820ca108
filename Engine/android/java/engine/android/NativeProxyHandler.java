package engine.android;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

// The invocation handler behind every Java proxy of a native JavaProxy: interface calls go to
// the native object by method name. peer owns one native reference to that object; it is given
// back exactly once, when the handler is collected.
final class NativeProxyHandler implements InvocationHandler {
  private static final Object[] NO_ARGUMENTS = new Object[0];

  private final long peer;
  private final String interfaceName;

  private NativeProxyHandler(long peer, String interfaceName) {
    this.peer = peer;
    this.interfaceName = interfaceName;
  }

  @Override
  public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
    // The Object methods keep their identity meaning, so proxies work as map keys and in lists.
    if (method.getDeclaringClass() == Object.class) {
      switch (method.getName()) {
        case "equals": return proxy == args[0];
        case "hashCode": return System.identityHashCode(proxy);
        default: return interfaceName + "@" + Integer.toHexString(System.identityHashCode(proxy));
      }
    }
    return invokeNative(peer, method.getName(), args == null ? NO_ARGUMENTS : args, method.getReturnType());
  }

  // finalize rather than java.lang.ref.Cleaner: Cleaner is missing on the older Android releases
  // the game still runs on.
  @SuppressWarnings({"deprecation", "removal"})
  @Override
  protected void finalize() {
    release(peer);
  }

  private static native Object invokeNative(long peer, String method, Object[] args, Class<?> returnType);

  private static native void release(long peer);
}
