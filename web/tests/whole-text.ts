/**
 * A text matcher for a text that runs across elements (an outside text is a `<bdi>` of its own): the innermost
 * element whose whole text it is.
 */
export const wholeText = (text: string) => (_content: string, element: Element | null) =>
  element?.textContent === text && ![...element.children].some((child) => child.textContent === text);
