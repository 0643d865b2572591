/** Writes the failure of an action the user started, and not waited for, to the page console. */
export function logFailure(what: string) {
  return (error: unknown) => console.error(`[main page] ${what} failed:`, error);
}
