import { logFailure as logPageFailure } from '../../../lib/log-failure';

/** Writes the failure of an action the user started, and not waited for, to the page console. */
export function logFailure(what: string) {
  return logPageFailure('main page', `${what} failed:`);
}
